/*
 * Drives the character on screen: her walk in, her eyes' response to the pointer, and the makeup,
 * clothes and accessories she wears. Start reads the accessories' natural sizes, begins the walk,
 * and restores or clears the saved record; page changes stay blocked until the walk ends. Tool
 * changes from HairController decide whether her pupils follow the pointer, while the current tool
 * decides whether a press closes her eyes. Item changes look an id up in a shared table and put
 * the sprite or colour found there on a renderer.
 */
#include "game/character/character_controller.h"

#include <algorithm>
#include <cstddef>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"

namespace tresselle {

namespace {

using Tool = HairController::Tool;

// Item ids come from the item lists, which only send ids their tables hold. A stray one is a
// content error: it is logged and the slot keeps its look rather than reading past the table.
const Data* Entry(const std::shared_ptr<GamesData>& table, int id) {
    // With five entries, id 4 returns the last one, while 5 or -1 is logged and returns null.
    if (table && id >= 0 && static_cast<std::size_t>(id) < table->gameData.size()) return &table->gameData[id];
    engine::Log::Error("CHARACTER: no item " + std::to_string(id) + " in its table");
    return nullptr;
}

const ColorData* Entry(const std::shared_ptr<GameColorData>& table, int id) {
    if (table && id >= 0 && static_cast<std::size_t>(id) < table->gameColorData.size())
        return &table->gameColorData[id];
    engine::Log::Error("CHARACTER: no colour " + std::to_string(id) + " in its table");
    return nullptr;
}

void SetSprite(engine::SpriteRenderer* renderer, const std::shared_ptr<GamesData>& table, int id) {
    // Tested before the lookup, so a character without this renderer logs no error for it.
    if (!renderer) return;
    if (const Data* d = Entry(table, id)) renderer->sprite = d->sprite;
}

void SetTint(engine::SpriteRenderer* renderer, const std::shared_ptr<GameColorData>& table, int id) {
    if (!renderer) return;
    if (const ColorData* c = Entry(table, id)) renderer->color = c->color;
}

// Points at the record itself rather than a copy, so what ResetCharacterData writes lands in the
// game manager's data.
CharacterData* CurrentRecord() {
    if (!GameManager::instance || !GameManager::instance->currentCharacterData()) return nullptr;
    return &GameManager::instance->currentCharacterData()->characterData;
}

}  // namespace

void CharacterController::Awake() {
    MainCharacter::Awake();
    if (GameManager::instance) {
        GameManager::instance->characterController = this;
        // Stays false during the walk in; OnEntryWalkDone sets it back to true.
        GameManager::instance->isPageChangeReady = false;
        GameManager::instance->characterAnimator = GetComponent<engine::Animator>();
    }
    mainCamera = engine::Camera::main();
}

void CharacterController::Start() {
    characterAnimator = GetComponent<engine::Animator>();
    if (characterAnimator) characterAnimator->SetTrigger("Entry");

    // Read before any grow-in runs. GrowIn sets the scale to zero, so a later reading could take
    // zero or a half-grown size as the natural one.
    if (sunglassRenderer) sunglassScale = sunglassRenderer->transform().localScale();
    if (nakelaceRenderer) nakelaceScale = nakelaceRenderer->transform().localScale();
    if (hatFrontRenderer) hatFrontScale = hatFrontRenderer->transform().localScale();
    if (hatBackRenderer) hatBackScale = hatBackRenderer->transform().localScale();

    // The walk in: across first, then down onto her mark. The tweens die with her object, so
    // the completions never outlive this component.
    engine::Tweens::MoveLocalX(transform(), 0.0f, 1.5f).OnComplete([this] {
        engine::Tweens::MoveLocalY(transform(), 0.0f, 0.7f).OnComplete([this] { OnEntryWalkDone(); });
    });

    if (CharacterData* record = CurrentRecord()) {
        if (record->isCharacterDataUpdate)
            RestoreCharacterData();
        else
            ResetCharacterData();
    }

    if (HairController::instance) {
        // The source is remembered so that OnDestroy unsubscribes from the same controller, even
        // if HairController::instance has changed by then.
        toolSource_ = HairController::instance;
        toolListener_ =
            HairController::instance->onToolChanged.Subscribe([this](Tool tool) { Instance_onToolChanged(tool); });
    }
}

void CharacterController::OnDestroy() {
    // The listener captures this component, so it must not stay subscribed once the component is
    // gone.
    if (toolSource_) toolSource_->onToolChanged.Unsubscribe(toolListener_);
    toolSource_.Reset();
    MainCharacter::OnDestroy();
}

// Records the resting pose that ResetCharacterTransform goes back to, then opens page changes. Her
// local x and y are 0 by now, so her world height is also her parent's, and yPos can later be used
// to move the parent.
void CharacterController::OnEntryWalkDone() {
    if (characterAnimator) characterAnimator->SetEnabled(true);
    if (engine::Transform* parent = transform().parent()) characterScale = parent->localScale();
    yPos = transform().position().y;
    if (GameManager::instance) {
        if (GameManager::instance->OnPageButtonEnable) GameManager::instance->OnPageButtonEnable(true);
        GameManager::instance->isPageChangeReady = true;
    }
}

void CharacterController::RestoreCharacterData() {
    if (const CharacterData* r = CurrentRecord()) PutOnLook(*r);
}

// Needs a current record, as the pointer is used unchecked; Start calls this only after finding
// one. Flags and ids are cleared together, so no item is left marked as chosen.
void CharacterController::ResetCharacterData() {
    CharacterData& r = *CurrentRecord();
    r.isDressIdUpdate = r.isNecklaceIdUpdate = r.isSunglassIdUpdate = r.isHatIdUpdate = false;
    r.isEyebrowIdUpdate = r.isEyeShadowUpdate = r.isEyeLashIdUpdate = r.isRoseMakeupUpdate = false;
    r.isLipsticIdUpdate = false;
    r.dressID = r.neckLaceID = r.sunGlassID = r.hatID = r.eyeBrowID = 0;
    r.eyeShadowID = r.eyeLashID = r.roseMakeUpID = r.lipstickID = 0;
    r.sunglassSortingOrder = 28;
}

// Decides whether the pupils follow the pointer. Having no tool counts as following; the four
// tools that close her eyes in OnEyeOpenClose all fall to the default branch, so the two effects
// do not share a tool.
void CharacterController::Instance_onToolChanged(HairController::Tool tool) {
    switch (tool) {
        case Tool::None:
        case Tool::HairDrier:
        case Tool::Scissor:
        case Tool::Trimmer:
        case Tool::HairStraightner:
        case Tool::HairCurler:
        case Tool::ExtraHairCurler:
        case Tool::BraidHair:
            isThisToolSelected = true;
            break;
        default:
            isThisToolSelected = false;
            break;
    }
}

engine::Vec3 CharacterController::PointerWorld() const {
    // Looks the camera up again when Awake found none.
    engine::Camera* camera = mainCamera ? mainCamera : engine::Camera::main();
    if (!camera) return engine::Vec3(engine::Input::mousePosition(), 0.0f);
    engine::Vec3 world = camera->ScreenToWorldPoint(engine::Vec3(engine::Input::mousePosition(), 0.0f));
    // Everything here is compared in the z = 0 plane, so the depth from the camera is dropped.
    world.z = 0.0f;
    return world;
}

void CharacterController::OnMouseLeftClickHoldInUpdate() {
    if (!isThisToolSelected || !eyeBall) return;
    const engine::Vec3 world = PointerWorld();
    // Outside this area the pupils hold their last position until the button is released.
    if (!(world.y > -0.5f && world.x > -4.0f && world.x < 4.0f)) return;
    // The pupils may move at most 0.5 from centre on either axis. A pointer at x = 3 gives a
    // target of 0.5, and one at y = 2.6 gives 0.2, since height 2.4 counts as straight ahead.
    const float targetX = std::clamp(world.x, -0.5f, 0.5f);
    const float targetY = std::clamp(world.y - 2.4f, -0.5f, 0.5f);
    engine::Transform& pupils = eyeBall->transform();
    engine::Vec3 p = pupils.localPosition();
    // Covers 8% of the remaining distance per call, so the motion slows as it nears the target:
    // from 0 towards 0.5 the first step is 0.04 and the next 0.0368.
    p.x += (targetX - p.x) * 0.08f;
    p.y += (targetY - p.y) * 0.08f;
    pupils.SetLocalPosition(p);
}

void CharacterController::OnMouseLeftClickUpInUpdate() {
    if (eyeBall) eyeBall->transform().SetLocalPosition(engine::Vec3(0.0f));
}

void CharacterController::OnMouseLeftClickDownInLateUpdate() {
    const engine::Vec3 world = PointerWorld();
    if (world.y < 4.8f && world.y > -0.5f && world.x > -4.0f && world.x < 4.0f) OnEyeOpenClose(true, false, false, false);
}

// Skips the tool check so that a release always reopens the eyes, even if the tool was changed
// while the button was held.
void CharacterController::OnMouseLeftClickUpInLateUpdate() { OnEyeOpenClose(false, true, true, true); }

// Switches between open and closed eyes. Unless skipCheck is set, it acts only for the four
// washing and colouring tools listed below; without a HairController the tool reads as None and
// nothing happens.
void CharacterController::OnEyeOpenClose(bool isEyeBlink, bool isRemainActive, bool isAnimatorActive, bool skipCheck) {
    if (!skipCheck) {
        const Tool tool = HairController::instance ? HairController::instance->currentTool() : Tool::None;
        if (tool != Tool::Shampoo && tool != Tool::HairGenerator && tool != Tool::HairColor && tool != Tool::Shower)
            return;
    }
    if (characterAnimator) characterAnimator->SetEnabled(isAnimatorActive);
    // Slots 0 to 3 are the parts shown with open eyes and slot 4 is the closed-eye part. A press
    // hides the first four and shows the fifth; a release does the reverse. Missing or empty slots
    // are passed over.
    for (std::size_t i = 0; i < 4 && i < eyeComponents.size(); ++i)
        if (eyeComponents[i]) eyeComponents[i]->SetActive(isRemainActive);
    if (eyeComponents.size() > 4 && eyeComponents[4]) eyeComponents[4]->SetActive(isEyeBlink);
}

// One id sets all five mouth shapes, so the five tables must list the same lipstick at the same
// index. Otherwise the colour would change with her expression.
void CharacterController::OnLipChange(int a_Id) {
    SetSprite(defaultLipsRenderer, defaultLips, a_Id);
    SetSprite(kissLipsRenderer, kissLips, a_Id);
    SetSprite(sadLipsRenderer, sadLips, a_Id);
    SetSprite(surpriseLipsRenderer, surpriseLips, a_Id);
    SetSprite(smileLipsRenderer, smileLips, a_Id);
}

void CharacterController::OnEyeBrowChange(int a_Id) {
    SetSprite(eyeBrowLeftRenderer, eyeBrowLeft, a_Id);
    SetSprite(eyeBrowRightRenderer, eyeBrowRight, a_Id);
}

void CharacterController::OnEyeLashChange(int a_Id) { SetSprite(eyeLashRenderer, eyeLash, a_Id); }

void CharacterController::OnRoseMakeUpChange(int a_Id) { SetTint(roseMakeUpRenderer, roseMakeUp, a_Id); }

void CharacterController::OnEyeShadowChange(int a_Id) { SetTint(eyeShadowRenderer, eyeShadow, a_Id); }

// Shows the item growing from nothing to its natural size in half a second. The renderer must not
// be null. The size is passed in because the current scale may be zero or partway through an
// earlier grow-in.
void CharacterController::GrowIn(engine::SpriteRenderer* renderer, engine::Vec3 naturalScale) {
    engine::Transform& t = renderer->transform();
    renderer->gameObject().SetActive(false);
    t.SetLocalScale(engine::Vec3(0.0f));
    renderer->gameObject().SetActive(true);
    // A grow-in still running from a quick earlier choice would fight this one.
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, naturalScale, 0.5f);
}

void CharacterController::OnSunglassChange(int a_Id, int previousId) {
    if (!sunglassRenderer) return;
    GrowIn(sunglassRenderer, sunglassScale);
    SetSprite(sunglassRenderer, sunglasses, a_Id);
    // Choosing the item already worn takes it off: with 3 worn, choosing 3 again ends hidden,
    // while choosing 4 stays visible. This has to follow GrowIn, which switches the object on.
    if (a_Id == previousId) sunglassRenderer->gameObject().SetActive(false);
}

void CharacterController::OnNakelaceChange(int a_Id, int previousId) {
    if (!nakelaceRenderer) return;
    GrowIn(nakelaceRenderer, nakelaceScale);
    SetSprite(nakelaceRenderer, nakelaces, a_Id);
    if (a_Id == previousId) nakelaceRenderer->gameObject().SetActive(false);
}

void CharacterController::OnHatChange(int a_Id, int previousId) {
    // A hat is a front and a back half that change together, so with either renderer missing
    // nothing is changed.
    if (!hatFrontRenderer || !hatBackRenderer) return;
    hatFrontRenderer->gameObject().SetActive(false);
    hatBackRenderer->gameObject().SetActive(false);
    GrowIn(hatFrontRenderer, hatFrontScale);
    GrowIn(hatBackRenderer, hatBackScale);
    SetSprite(hatFrontRenderer, hatFront, a_Id);
    SetSprite(hatBackRenderer, hatBack, a_Id);
    if (a_Id == previousId) {
        hatFrontRenderer->gameObject().SetActive(false);
        hatBackRenderer->gameObject().SetActive(false);
    }
}

void CharacterController::OnDressChange(int a_Id, int previousId) {
    // Renderer i is paired with table i; the shorter list sets the count, so an extra entry in
    // either is ignored.
    const std::size_t pieces = std::min(dressComponentsRenderer.size(), dressComponentsData.size());
    for (std::size_t i = 0; i < pieces; ++i) SetSprite(dressComponentsRenderer[i], dressComponentsData[i], a_Id);
    // The dress she wears chosen again: her own outfit comes back.
    if (a_Id == previousId)
        for (std::size_t i = 0; i < pieces; ++i)
            SetSprite(dressComponentsRenderer[i], dressComponentsData[i], chatacterId);
}

// Resizes and moves the parent, leaving her own local transform alone. State 7 shows her at half
// the width and height of state 6 and higher up; other values change nothing.
void CharacterController::OnCharacterPhotoShootState(int a_Val) {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    if (a_Val == 7) {
        engine::Tweens::Scale(*parent, engine::Vec3(0.05f, 0.05f, 0.1f), 1.0f);
        engine::Tweens::MoveY(*parent, 2.0f, 1.0f);
    } else if (a_Val == 6) {
        engine::Tweens::Scale(*parent, engine::Vec3(0.1f, 0.1f, 0.1f), 1.0f);
        engine::Tweens::MoveY(*parent, 0.8f, 1.0f);
    }
}

// Undoes the photo poses over one second, using the parent scale and height stored by
// OnEntryWalkDone, so the walk in must have finished first.
void CharacterController::ResetCharacterTransform() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    engine::Tweens::Scale(*parent, characterScale, 1.0f);
    engine::Tweens::MoveY(*parent, yPos, 1.0f);
}

}  // namespace tresselle
