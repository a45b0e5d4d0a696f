/*
 * Turns taps on the salon's tool bar into a tool choice, a prop animation, an item list and a
 * sound. Most tap handlers only pass constants to ToolRow, which flips the list and hands the prop
 * to animateProps; the necklace and the camera follow paths of their own. The chosen tool is kept
 * by HairController, not here, so animateProps sets it and then reads it back to decide what to
 * do. propsEvent and propsAnimator are parallel and share the Prop index, and the code allows for
 * either being short or holding nulls. Awake and Start hook this screen's callbacks into the
 * shower and the game manager, and OnDestroy unhooks them.
 */
#include "game/character/ui_gameplay.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/particles/particle_emitter.h"
#include "game/ads/ad_manager.h"
#include "game/audio/audio_manager.h"
#include "game/audio/back_ground_music.h"
#include "game/character/character_controller.h"
#include "game/character/props_event.h"
#include "game/core/game_manager.h"
#include "game/tools/shower.h"

namespace tresselle {

namespace {

using Tool = HairController::Tool;
using EAudio = SoundData::EAudio;

// Build index of the menu scene.
constexpr int kMenuSceneIndex = 1;
// Seconds a prop takes to glide back to rest.
constexpr float kRestTime = 0.3f;
// The sunglasses go in front of the hair below this line and behind it above.
constexpr float kSunglassLine = 2.4f;

// Without an audio manager the sound is simply skipped, so handlers can call this unconditionally.
void PlaySound(EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

// With no tool controller this answers None, so a handler that compares it with a real tool takes
// the "not selected" path.
HairController::Tool CurrentTool() {
    return HairController::instance ? HairController::instance->currentTool() : Tool::None;
}

void SetTool(Tool tool) {
    if (HairController::instance) HairController::instance->SetCurrentTool(tool);
}

// Gives a borrowed pointer, or null while there is no game manager or character animator; use it
// at once rather than storing it.
engine::Animator* CharacterAnimator() {
    return GameManager::instance && GameManager::instance->characterAnimator
               ? GameManager::instance->characterAnimator.get()
               : nullptr;
}

}  // namespace

void UiGameplay::Awake() {
    // Seeds the preference only when the key is missing, so a value stored earlier survives.
    if (!engine::Preferences::HasKey("CharacterDownload")) engine::Preferences::SetString("CharacterDownload", "true");
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        const float w = rt->rect().width;
        // The factors cancel out apart from rounding: a rect 1200 wide against a reference of 1080
        // gives 111.1 percent, and 1080 times 1.111 is 1200 again. The result is static, so
        // without a RectTransform it keeps its last value, 1080 at first.
        targetWidth_ = referenceCanvasWidth * ((w * 100.0f / referenceCanvasWidth) / 100.0f);
    }
    if (shower) shower->showerSelected = [this] { ShowerSelected(); };
}

void UiGameplay::Start() {
    if (AdManager* ads = AdManager::instance) {
        ads->ShowBanner();
        ads->Showinterstitial();
    }
    // The music player is looked up as a component beside the audio manager; if either is absent
    // the music stays as it is.
    if (AudioManager::Instance)
        if (auto* music = AudioManager::Instance->GetComponent<BackGroundMusic>()) music->ChangeBGMusic(EAudio::Background);
    if (GameManager::instance) GameManager::instance->OnPageButtonEnable = [this](bool on) { OnPageButtonEnable(on); };
}

void UiGameplay::OnDestroy() {
    // The ad manager may already be gone when the game shuts down.
    if (AdManager* ads = AdManager::instance) ads->HideBanner();
    // Both callbacks capture this screen, so they have to be cleared here; a later call would
    // otherwise run on a destroyed object.
    if (GameManager::instance) GameManager::instance->OnPageButtonEnable = nullptr;
    if (shower) shower->showerSelected = nullptr;
}

// An index outside the table gives null. ToolRow then leaves the lists alone, while
// ActiveScrollview takes null as "close them all".
engine::SceneObject* UiGameplay::List(int index) const {
    return index >= 0 && index < static_cast<int>(itemScrollView.size()) ? itemScrollView[index] : nullptr;
}

// The list and the prop are toggled separately by the same tap. A null list leaves any open list
// as it is. The sound plays on putting the tool down as well as on picking it up.
void UiGameplay::ToolRow(engine::SceneObject* list, int prop, Tool tool, const char* state, int sound) {
    if (list) ActiveScrollview(list);
    animateProps(prop, tool, state);
    PlaySound(static_cast<EAudio>(sound));
}

void UiGameplay::OnShampooButtonClick() {
    ToolRow(nullptr, kShampoo, Tool::Shampoo, "shampoo_tap_animation", static_cast<int>(EAudio::Shampoo));
}
void UiGameplay::OnHairDrierButtonClick() {
    ToolRow(nullptr, kHairDrier, Tool::HairDrier, "hairdryer_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnTowelButtonClick() {
    ToolRow(nullptr, kTowel, Tool::Towel, "towel_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnCombButtonClick() {
    ToolRow(nullptr, kComb, Tool::Comb, "comb_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnHairGelButtonClick() {
    ToolRow(nullptr, kHairGel, Tool::HairGenerator, "gel_tap_animation", static_cast<int>(EAudio::Shampoo));
}
void UiGameplay::OnScissorsButtonClick() {
    ToolRow(nullptr, kScissors, Tool::Scissor, "scissor_tap_animation", static_cast<int>(EAudio::ScissorAsset));
}
void UiGameplay::OnTrimmerButtonClick() {
    ToolRow(nullptr, kTrimmer, Tool::Trimmer, "trimer_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnHairStraightnerButtonClick() {
    ToolRow(nullptr, kStraightener, Tool::HairStraightner, "Hair_Straightner_1_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnHairCurlButtonClick() {
    ToolRow(nullptr, kCurler, Tool::HairCurler, "Hair_Straightner_2_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnExtraHairCurlButtonClick() {
    ToolRow(nullptr, kExtraCurler, Tool::ExtraHairCurler, "Hair_Straightner_3_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnBraidHairButtonClick() {
    ToolRow(nullptr, kBraid, Tool::BraidHair, "Hair_Straightner_4_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnHairColorButtonClick() {
    animateProps(kHairColor, Tool::HairColor, "hair_color_tap_animation");
    // True only when this tap picked the tool up, so putting it down gives no burst. The colour is
    // set before Play so that the new particles start with the colour chosen at that moment.
    if (CurrentTool() == Tool::HairColor && HairController::instance) {
        for (engine::ParticleEmitter* e : hairColorParicles) {
            if (!e) continue;
            e->startColor = HairController::instance->selectedColor;
            e->Play();
        }
    }
    PlaySound(EAudio::Perfume);
}
void UiGameplay::OnLipstickButtonClick() {
    ToolRow(List(kLipstickList), kLipstick, Tool::Lipstick, "lip_stick_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnEyeLashButtonClick() {
    ToolRow(List(kEyelashList), kEyeLash, Tool::EyeLash, "eyelash_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnEyeShadowButtonClick() {
    ToolRow(List(kEyeShadowList), kEyeShadow, Tool::EyeShadow, "eyebrow_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnRoseMakeUpButtonClick() {
    ToolRow(List(kRoseMakeUpList), kRoseMakeUp, Tool::RoseMakeUp, "makeup_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnEyeBrowButtonClick() {
    ToolRow(List(kEyebrowList), kEyeBrow, Tool::EyeBrow, "pencil_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnHatButtonClick() {
    ToolRow(List(kHatList), kHat, Tool::Hat, "hat_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnSunglassButtonClick() {
    ToolRow(List(kSunglassesList), kSunglasses, Tool::Sunglasses, "goggles_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
    // Where the drier last blew decides whether the glasses sit in front of the hair or behind.
    if (!HairController::instance || !GameManager::instance || !GameManager::instance->characterController) return;
    engine::SpriteRenderer* glasses = GameManager::instance->characterController->sunglassRenderer;
    if (!glasses) return;
    const engine::Vec3 p = HairController::instance->lastDrierPos;
    // Compares the squared length, so a point within 0.00001 of the origin counts as the origin.
    // Such a position changes nothing, although its height of 0 lies below the line.
    const bool atOrigin = glm::dot(p, p) < 1e-10f;
    // A drier height of 1.0 gives order 33 and 3.0 gives 28; a height of exactly 2.4 keeps the
    // order the glasses already have. This runs whether the tap picked the glasses up or put them
    // down.
    if (p.y < kSunglassLine && !atOrigin) glasses->sortingOrder = 33;
    else if (p.y > kSunglassLine) glasses->sortingOrder = 28;
}
void UiGameplay::OnDressButtonClick() {
    ToolRow(List(kDressList), kDress, Tool::Dress, "dress_tap_animation", static_cast<int>(EAudio::AssetsSelection));
}
void UiGameplay::OnPerfumeButtonClick() {
    ActiveScrollview(nullptr);
    animateProps(kPerfume, Tool::Perfume, "perfume_tap_animation");
    PlaySound(EAudio::Perfume);
    // A second tap has just put the perfume down: it still closes the lists and plays the sound,
    // but there is no spray and no kiss.
    if (CurrentTool() != Tool::Perfume) return;
    for (engine::ParticleEmitter* e : perfumeParicles)
        if (e) e->Play();
    if (engine::Animator* a = CharacterAnimator()) a->SetTrigger("FlyingKiss");
}
void UiGameplay::OnPhotoBGButtonClick() {
    ToolRow(List(kPhotoBackgroundList), kPhotoBG, Tool::PhotoBG, "photo_booth_color_tap_animation",
            static_cast<int>(EAudio::AssetsSelection));
}

void UiGameplay::OnNeckLaceButtonClick() {
    // Comes before the list is touched: unless the necklace is the current tool, this closes every
    // list, so the toggle on the next line finds the necklace list closed and opens it.
    PauseAllAssetsAnimation();
    ActiveScrollview(List(kNecklaceList));
    SetTool(Tool::Necklace);
    // The controller is told of the necklace and then set to None, so no tool stays in hand while
    // the list is open.
    SetTool(Tool::None);
    if (kNecklace < static_cast<int>(propsAnimator.size()) && propsAnimator[kNecklace]) {
        propsAnimator[kNecklace]->SetBool("isExit", false);
        propsAnimator[kNecklace]->SetEnabled(true);
    }
    PlaySound(EAudio::AssetsSelection);
}

void UiGameplay::OnCameraButtonClick() {
    SetTool(CurrentTool() == Tool::Camera ? Tool::None : Tool::Camera);
    if (kCamera < static_cast<int>(propsAnimator.size()) && propsAnimator[kCamera]) {
        propsAnimator[kCamera]->SetEnabled(true);
        // Replays the flash from the start on every tap.
        propsAnimator[kCamera]->Play("camera_tap_animation");
    }
    // Ends the timer of an earlier tap, which would otherwise cut the new flash short: after taps
    // at 0 and 0.5 seconds the prop goes to rest at 1.25, not at 0.75.
    cameraRoutine_.Stop();
    cameraRoutine_ = StartRoutine(CameraRoutine());
}

engine::Routine UiGameplay::CameraRoutine() {
    co_await engine::Wait(0.75);
    if (kCamera < static_cast<int>(propsAnimator.size()) && propsAnimator[kCamera])
        propsAnimator[kCamera]->SetEnabled(false);
    RestProp(kCamera);
    SetTool(Tool::None);
}

// Checks only the upper bound, so callers must not pass a negative index; DisableAnimation filters
// those out first.
void UiGameplay::RestProp(int index) {
    if (index < static_cast<int>(propsEvent.size()) && propsEvent[index]) propsEvent[index]->GotoInitTransform(kRestTime);
}

void UiGameplay::animateProps(int a_Id, Tool a_Tool, const std::string& a_AnimationState) {
    // Tapping the tool in hand asks for None, any other tap asks for the new tool. From None, a
    // tap on the comb selects Comb and a second tap returns to None.
    SetTool(CurrentTool() == a_Tool ? Tool::None : a_Tool);
    // Reads the tool back instead of assuming the change took effect; without a controller it is
    // None and the prop goes to rest below.
    if (CurrentTool() == a_Tool) {
        for (int i = 0; i < static_cast<int>(propsEvent.size()); ++i) {
            if (i == a_Id) continue;
            // The animator is switched off before the glide starts, so that the two do not both
            // drive the prop's pose.
            if (i < static_cast<int>(propsAnimator.size()) && propsAnimator[i]) propsAnimator[i]->SetEnabled(false);
            RestProp(i);
        }
        // One handle serves all props, so the previous prop's routine must end before a new one is
        // stored in it. A prop without an animator gets no idle routine.
        idleRoutine_.Stop();
        if (a_Id < static_cast<int>(propsAnimator.size()) && propsAnimator[a_Id]) {
            engine::Animator* a = propsAnimator[a_Id];
            a->SetEnabled(true);
            a->Play(a_AnimationState);
            idleRoutine_ = StartRoutine(IdleRoutine(a));
        }
    } else {
        DisableAnimation(a_Id);
    }
    engine::Log::Error("Selected Tool : " + std::string(HairController::ToolName(CurrentTool())));
}

// Stops the idle routine whichever prop it was moving, even when a_Id is out of range; only the
// animator and rest steps depend on the index.
void UiGameplay::DisableAnimation(int a_Id) {
    idleRoutine_.Stop();
    if (a_Id >= 0 && a_Id < static_cast<int>(propsAnimator.size()) && propsAnimator[a_Id])
        propsAnimator[a_Id]->SetEnabled(false);
    if (a_Id >= 0) RestProp(a_Id);
}

engine::Routine UiGameplay::IdleRoutine(engine::Animator* animator) {
    // The animator is a prop of this screen and lives as long as it; the routine ends with it.
    for (;;) {
        // All three flags are cleared before one is set, so two idle directions are never
        // requested together. The caller must pass a non-null animator.
        animator->SetBool("isIdleUp", false);
        animator->SetBool("isIdleLeft", false);
        animator->SetBool("isIdleRight", false);
        const int r = engine::Random::Range(0, 3);  // 0, 1 or 2
        animator->SetBool(r == 0 ? "isIdleUp" : r == 1 ? "isIdleLeft" : "isIdleRight", true);
        const int seconds = engine::Random::Range(1, 3);  // 1 or 2
        co_await engine::Wait(seconds);
    }
}

// Leaves the current tool unchanged; a caller that wants another one sets it afterwards, as
// OnNeckLaceButtonClick does.
void UiGameplay::PauseAllAssetsAnimation() {
    engine::Log::Error("PauseAllAssetsAnimation");
    if (CurrentTool() != Tool::Necklace) ActiveScrollview(nullptr);
    for (int i = 0; i < static_cast<int>(propsEvent.size()); ++i) {
        if (i < static_cast<int>(propsAnimator.size()) && propsAnimator[i]) propsAnimator[i]->SetEnabled(false);
        RestProp(i);
    }
}

void UiGameplay::ActiveScrollview(engine::SceneObject* a_Scrollview) {
    if (!a_Scrollview) {
        for (engine::SceneObject* list : itemScrollView)
            if (list) list->SetActive(false);
        return;
    }
    // Lists are told apart by name, not by pointer, so each needs its own name: one that shares
    // the name of a_Scrollview would stay open beside it.
    for (engine::SceneObject* list : itemScrollView)
        if (list && list->name() != a_Scrollview->name()) list->SetActive(false);
    // With the hat list open, a tap on the dress closes the hat list and opens the dress list; a
    // second tap on the dress closes that too.
    a_Scrollview->SetActive(!a_Scrollview->activeInHierarchy());
}

void UiGameplay::ShowerSelected() {
    const int tool = static_cast<int>(CurrentTool());
    // Relies on tools 1 to 3 matching props 0 to 2 (shampoo, drier, towel): tool 2 rests prop 1.
    // Reordering either enum breaks this. With any other tool in hand nothing happens.
    if (tool >= 1 && tool <= 3) DisableAnimation(tool - 1);
}

void UiGameplay::OnPageButtonEnable(bool isActive) {
    for (engine::Button* b : pageButtons)
        if (b) b->interactable = isActive;
}

void UiGameplay::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (GameManager* gm = GameManager::instance) gm->SaveCurrentCharacterDataIfChanged();
}

void UiGameplay::OnHomeButtonClick() {
    PlaySound(EAudio::ClickEntryExit);
    GameManager* gm = GameManager::instance;
    // Saving comes first because leave below unloads or drops the current record.
    if (gm) gm->SaveCurrentCharacterData(true);
    // Captures nothing and looks the game manager up again, because fadeOut may run it later, once
    // the curtain is closed.
    auto leave = [] {
        if (GameManager* m = GameManager::instance) {
            // A record that came from the resources is unloaded by its path, such as
            // "CharacterData/Character_3" for character 3; any other record is released by
            // clearing the manager's current one. Both happen before the menu scene loads.
            if (m->characterDataUsedFromResources())
                engine::Resources::Unload("CharacterData/Character_" + std::to_string(m->selectedCharacterID));
            else
                m->SetCurrentCharacterData(nullptr);
        }
        engine::SceneManager::LoadScene(kMenuSceneIndex);
    };
    if (fadeOut) fadeOut(leave);
    else leave();
}

}  // namespace tresselle
