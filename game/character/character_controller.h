#pragma once
// CharacterController: the salon's character. It walks her in, restores or resets the make-up
// and accessories of the current record, puts on what the item buttons choose, closes her eyes
// while a washing or colouring tool touches her, lets her pupils follow the finger for the
// cutting and styling tools, and reframes her for the photo pages.
//
// Every reference below is filled by the character template. The renderers and eye parts are
// children of the character and live and die with her, so they are plain pointers.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/character/dressed_character.h"
#include "game/core/item_tables.h"
#include "game/tools/hair_controller.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

namespace tresselle {

class CharacterController : public DressedCharacter {
public:
    // Index of her own outfit in every dress table; worn again when a dress is taken off.
    int chatacterId = 0;
    // Reference height of a strand at y scale 1; every strand reads it when it starts.
    float DefaultHairHeight = 1.96f;

    // Natural local scales, captured in Start; the put-on tween grows to them.
    engine::Vec3 hatFrontScale{1, 1, 1};
    engine::Vec3 hatBackScale{1, 1, 1};
    engine::Vec3 nakelaceScale{1, 1, 1};
    engine::Vec3 sunglassScale{1, 1, 1};

    // Entries 0 to 3: the open eyes; entry 4: the closed eyes.
    std::vector<engine::SceneObject*> eyeComponents;
    // The pupils, moved in their local space to follow the finger.
    engine::SceneObject* eyeBall = nullptr;

    // Taken from the character's own object when she starts.
    engine::Animator* characterAnimator = nullptr;
    // The parent's local scale and her world height, captured when the entry walk ends.
    engine::Vec3 characterScale{1, 1, 1};
    float yPos = 0.0f;
    // The current tool lets the eyes follow the finger.
    bool isThisToolSelected = false;
    engine::Camera* mainCamera = nullptr;

    // Item handlers (the item buttons). Ids index the slot's table and are not checked.
    void OnLipChange(int a_Id);
    void OnEyeBrowChange(int a_Id);
    void OnEyeLashChange(int a_Id);
    void OnRoseMakeUpChange(int a_Id);
    void OnEyeShadowChange(int a_Id);
    // previousId is the item the game manager remembers as worn (-1 for none); choosing it
    // again takes it off.
    void OnHatChange(int a_Id, int previousId);
    void OnNakelaceChange(int a_Id, int previousId);
    void OnSunglassChange(int a_Id, int previousId);
    void OnDressChange(int a_Id, int previousId);

    // Page framing: a_Val is the page the item pager is moving to (6 and 7 reframe her).
    void OnCharacterPhotoShootState(int a_Val);
    void ResetCharacterTransform();

    void Instance_onToolChanged(HairController::Tool tool);
    void OnEyeOpenClose(bool isEyeBlink, bool isRemainActive, bool isAnimatorActive, bool skipCheck);

    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;
    void OnMouseLeftClickDownInLateUpdate() override;
    void OnMouseLeftClickUpInLateUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RestoreCharacterData();
    void ResetCharacterData();
    void OnEntryWalkDone();
    // Shows an accessory from nothing, growing to its natural scale.
    void GrowIn(engine::SpriteRenderer* renderer, engine::Vec3 naturalScale);
    engine::Vec3 PointerWorld() const;

    // The tool controller subscribed to, so the listener is removed from that one only.
    engine::Ref<HairController> toolSource_;
    engine::ListenerId toolListener_ = 0;
};

}  // namespace tresselle
