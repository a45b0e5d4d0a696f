#pragma once
// UiGameplay: the salon's screen around the character. A tap on a tool prop picks its tool in the
// tool controller (or puts it down when tapped again), plays the prop's tap animation and keeps
// the prop idling with small random moves until another prop is chosen; the make-up and
// accessory props also open their item list. It also runs the perfume and hair-colour bursts,
// the home button, the page-button switch, and the ad and music calls when the salon opens.
//
// At most one prop is selected at a time: its animator is enabled and its idle routine runs;
// every other prop's animator is disabled and the prop rests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "game/core/item_tables.h"
#include "game/tools/hair_controller.h"

namespace engine {
class Animator;
class Button;
class ParticleEmitter;
class RectTransform;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace tresselle {

class PropsEvent;
class Shower;

class UiGameplay : public engine::Component {
public:
    // Prop indices in propsEvent and propsAnimator.
    enum Prop : int {
        kShampoo = 0, kHairDrier, kTowel, kComb, kHairGel, kScissors, kTrimmer, kStraightener,
        kCurler, kExtraCurler, kBraid, kHairColor, kLipstick, kEyeLash, kEyeShadow, kRoseMakeUp,
        kEyeBrow, kHat, kSunglasses, kNecklace, kDress, kPerfume, kPhotoBG, kCamera,
    };
    static constexpr int kPropCount = 24;
    // Item lists in itemScrollView.
    enum List : int {
        kLipstickList = 0, kSunglassesList, kNecklaceList, kHatList, kEyebrowList, kEyelashList,
        kRoseMakeUpList, kEyeShadowList, kDressList, kPhotoBackgroundList,
    };
    static constexpr int kListCount = 10;

    // Set by the scene builder.
    engine::SpriteRenderer* photoBoothBgRenderer = nullptr;
    std::shared_ptr<GamesData> photoBooth;
    std::vector<engine::SceneObject*> itemScrollView;
    float referenceCanvasWidth = 1080.0f;
    Shower* shower = nullptr;
    std::vector<PropsEvent*> propsEvent;
    std::vector<engine::Animator*> propsAnimator;
    std::vector<engine::Button*> pageButtons;
    std::vector<engine::ParticleEmitter*> perfumeParicles;
    std::vector<engine::ParticleEmitter*> hairColorParicles;

    // Runs the scene change behind the fade curtain: fadeOut(action) closes the curtain, runs
    // the action and opens it again. Empty: the action runs at once.
    std::function<void(std::function<void()>)> fadeOut;

    // Width that layout resizers apply; computed when the screen is created.
    static float targetWidth() { return targetWidth_; }

    // Tool bar (the prop buttons).
    void OnShampooButtonClick();
    void OnHairDrierButtonClick();
    void OnTowelButtonClick();
    void OnCombButtonClick();
    void OnHairGelButtonClick();
    void OnScissorsButtonClick();
    void OnTrimmerButtonClick();
    void OnHairStraightnerButtonClick();
    void OnHairCurlButtonClick();
    void OnExtraHairCurlButtonClick();
    void OnBraidHairButtonClick();
    void OnHairColorButtonClick();
    void OnLipstickButtonClick();
    void OnEyeLashButtonClick();
    void OnEyeShadowButtonClick();
    void OnRoseMakeUpButtonClick();
    void OnEyeBrowButtonClick();
    void OnHatButtonClick();
    void OnSunglassButtonClick();
    void OnNeckLaceButtonClick();
    void OnDressButtonClick();
    void OnPerfumeButtonClick();
    void OnPhotoBGButtonClick();
    void OnCameraButtonClick();

    void OnHomeButtonClick();
    // Stops every prop animation, sends every prop to rest, and (unless the necklace is the
    // tool) closes every item list.
    void PauseAllAssetsAnimation();
    // The shower's showerSelected action: puts the shampoo, drier or towel prop back to rest.
    void ShowerSelected();
    // The game manager's OnPageButtonEnable action.
    void OnPageButtonEnable(bool isActive);

    // Item-list toggle: closes every other list and flips this one; null closes them all.
    void ActiveScrollview(engine::SceneObject* a_Scrollview);
    // Selects or deselects prop a_Id with a_Tool, playing a_AnimationState when selected.
    void animateProps(int a_Id, HairController::Tool a_Tool, const std::string& a_AnimationState);
    void DisableAnimation(int a_Id);

    // Whether the idle routine of a selected prop is running (for tests and the benchmark).
    bool idleRunning() const { return idleRoutine_.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Every pause (the window hidden or left, the app sent to the background) and the way out
    // (a closed window, a stop signal: the run ends with a pause) save the look as home
    // would, when it changed: nothing the child did is lost however the salon is left.
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine IdleRoutine(engine::Animator* animator);
    engine::Routine CameraRoutine();
    // The list toggle (if any), the prop selection and the one-shot sound of a tool-bar row.
    void ToolRow(engine::SceneObject* list, int prop, HairController::Tool tool, const char* state, int sound);
    engine::SceneObject* List(int index) const;
    void RestProp(int index);

    static inline float targetWidth_ = 1080.0f;
    engine::RoutineHandle idleRoutine_;
    engine::RoutineHandle cameraRoutine_;
};

}  // namespace tresselle
