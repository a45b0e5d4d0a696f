#pragma once
// Hair: one strand of the character's hair. Every strand hears every press, hold and release
// and decides for itself, by the tool in hand and a few geometric tests, whether the finger is
// on it and how to react: turn under the drier, follow the comb or towel, be cut, trimmed,
// grown, tinted, restyled, straightened by the shower or take shampoo bubbles. Each strand
// writes its own entry of the character record so that a look can be resumed.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "game/core/hair_types.h"
#include "game/input/game_play_input.h"
#include "game/tools/hair_controller.h"

namespace engine {
class Transform;
}

namespace tresselle {

struct HairData;
class HairAnimation;
class ShampooBubble;

class Hair : public GamePlayInput {
public:
    // Lengths in y-scale units and times used by the tools.
    static constexpr float kMinimumLength = 0.12f;    // shortest a cut or a comb leaves
    static constexpr float kRemovedLength = 0.1f;     // what a trimmed-away strand keeps
    static constexpr float kMaximumLength = 1.5f;     // growth stops here
    static constexpr float kGrowthStep = 0.03f;       // per frame of growing gel
    static constexpr float kCutLockSeconds = 1.1f;
    static constexpr float kRootZone = 0.45f;         // world units; a trim nearer removes
    static constexpr float kShowerStraightTolerance = 0.8f;  // degrees from straight down

    bool canCutHair = true;
    HairType currentHairType = HairType::Default;
    HairOrientationType hairOrientationType = HairOrientationType::None;
    int hairId = 0;
    // Root and tip markers, children of the strand.
    engine::Transform* bound1 = nullptr;
    engine::Transform* bound2 = nullptr;
    float drierPrevAngle = 0.0f;
    engine::SpriteRenderer* thisRenderer = nullptr;
    engine::Color hairColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool isRadyForComb = false;
    bool isRadyForTowel = false;
    engine::Camera* _mainCamera = nullptr;
    engine::Transform* _transform = nullptr;
    HairAnimation* _hairAnim = nullptr;
    float _defaultYVal = 1.96f;

    bool isHairDryerSelected = false;
    bool isScissorSelected = false;
    bool isTrimmerSelected = false;
    bool isCombSelected = false;
    bool isTowelSelected = false;
    bool isShowerSelected = false;
    bool isShampooSelected = false;
    bool isHairGeneratorSelected = false;
    bool isHairColorSelected = false;
    bool isHairStraightnerSelected = false;
    bool isHairCurlerSelected = false;
    bool isExtraHairCurlerSelected = false;
    bool isBraidHairSelected = false;

    // Half-width of the shower's reach about its world x.
    static inline float offSet = 0.3f;

    engine::Vec3 targetDir{0.0f, 0.0f, 0.0f};
    engine::Vec3 forward{0.0f, 0.0f, 0.0f};
    // The finger's world point in the latest press, hold or release.
    engine::Vec3 target{0.0f, 0.0f, 0.0f};
    std::vector<ShampooBubble*> shampooBubbles;

    Hair() { callInUpdate = true; }

    // Styling.
    void SpawnHair();
    void MakeHairStraight();
    void MakeHairCurl();
    void MakeHairExtraCurl();
    void MakeHairBraid();
    void makeHairColor(engine::Color color);
    // Record entry element hairId of the current character record.
    void saveHairData();
    void getHairData();
    void SetBounds();

    // Geometry.
    bool IsWithinBoundingBox(engine::Vec3 target, bool isShampoo) const;
    static engine::Vec2 FindNearestPointOnLine(engine::Vec2 origin, engine::Vec2 end, engine::Vec2 point);
    bool IsWithinShowerRange() const;
    // Distance from the root to a world point, measured as the tools measure it.
    float ReachLength(engine::Vec3 m) const;
    // Direction (degrees) of the vector from a world point to the root.
    float AngleTowardsRoot(engine::Vec3 m) const;
    // The sprite a type and orientation show when nothing else overrides it.
    engine::SpritePtr TypeSprite() const;

    void ChangeHairAngle(float angle);
    void UseComb(float angle);
    void RotateHairAngle(engine::SpritePtr a_defaultHair, engine::SpritePtr a_curlHair,
                         engine::SpritePtr a_extraCurlHair);
    void RemoveAllBubble();
    void RemoveBubble(ShampooBubble* shampooBubble);

    // Falling pieces and cutting.
    void generateFallingHair(engine::Vec3 fallingHairPos, float scaleVal);
    void CuttingHair(engine::Vec3 detachedPosition);
    void RemoveHair(engine::Vec3 detachedPosition);
    engine::Routine ActivateHairCut(float waitTime);

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Instance_onToolChanged(HairController::Tool tool);
    // The strand's entry in the current character record, or null (logged once) without one.
    HairData* Entry();
    // Marks the current character record as holding a changed look.
    static void MarkRecord();
    // Local scale (x, s, 1) through the length operation.
    void SetStretchedLength(float s);
    engine::Vec3 FingerWorld() const;
    void HoldDrier();
    void HoldScissor();
    void HoldTrimmer();
    void HoldCombOrTowel(bool towel);
    void HoldShower();
    void HoldShampoo();

    engine::Ref<HairController> controller_;
    engine::ListenerId toolListener_ = 0;
    bool missingEntryLogged_ = false;
};

}  // namespace tresselle
