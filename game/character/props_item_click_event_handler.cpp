/*
 * Turns clicks on item buttons into a change on the character, an animator trigger and an entry in
 * the current record. The make-up handlers hand their change method, trigger name and record
 * members to MakeUp; hat, necklace, sunglasses and dress go through Accessory, which also keeps
 * the worn id in the game manager. Both helpers skip the character or the record when it is
 * missing and still do the rest. The photo background handler stands apart: it changes the
 * gameplay screen's backdrop and does not write to the record.
 */
#include "game/character/props_item_click_event_handler.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_manager.h"
#include "game/character/character_controller.h"
#include "game/character/ui_gameplay.h"
#include "game/core/game_manager.h"

namespace tresselle {

namespace {

using EAudio = SoundData::EAudio;

void PlaySound(EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

// One of Surprise1..Surprise8, drawn uniformly; the number goes to the log.
void PlayApplySound() {
    const int n = engine::Random::Range(1, 9);  // 1..8
    engine::Log::Info(std::to_string(n));
    // Relies on Surprise1 to Surprise8 having consecutive enum values: n = 1 gives Surprise1
    // itself and n = 8 the value seven above it.
    PlaySound(static_cast<EAudio>(static_cast<int>(EAudio::Surprise1) + n - 1));
}

void Trigger(const char* name) {
    if (GameManager::instance && GameManager::instance->characterAnimator)
        GameManager::instance->characterAnimator->SetTrigger(name);
}

// Null without a game manager or a character; callers then leave out the visible change but still
// write the record.
CharacterController* Character() {
    return GameManager::instance && GameManager::instance->characterController
               ? GameManager::instance->characterController.get()
               : nullptr;
}

// Points into the record the game manager holds, so the helpers write to it directly; null when
// there is no current record.
CharacterData* Record() {
    GameManager* gm = GameManager::instance;
    return gm && gm->currentCharacterData() ? &gm->currentCharacterData()->characterData : nullptr;
}

// Make-up: sound, put it on, "Happy" or "Surprise", then the record's id and flag.
template <class Apply>
void MakeUp(int a_Id, Apply apply, const char* reaction, int CharacterData::*id, bool CharacterData::*flag) {
    PlayApplySound();
    if (CharacterController* c = Character()) apply(*c);
    Trigger(reaction);
    // The member pointers choose the slot, so one body serves every kind of make-up. A lip click
    // with id 3 sets lipstickID to 3 and isLipsticIdUpdate to true.
    if (CharacterData* r = Record()) {
        r->*id = a_Id;
        r->isCharacterDataUpdate = true;
        r->*flag = true;
    }
}

// Accessories and the dress: the item chosen again comes off. The dress keeps its record flag
// when taken off, so a saved look still remembers the last dress chosen.
template <class Apply>
void Accessory(int a_Id, Apply apply, int GameManager::*selected, int CharacterData::*id, bool CharacterData::*flag,
               bool clearFlagWhenOff) {
    PlayApplySound();
    GameManager* gm = GameManager::instance;
    // Read before the selection is overwritten below, because both the character's change method
    // and the worn-again test need the old id. Without a game manager it is -1, so any id from 0
    // up counts as a new item.
    const int previous = gm ? gm->*selected : -1;
    if (CharacterController* c = Character()) apply(*c, previous);
    CharacterData* r = Record();
    if (r) {
        r->*id = a_Id;
        r->isCharacterDataUpdate = true;
        // Set for both outcomes; the take-off branch below clears it again where the slot asks for
        // that, so that branch has to come later.
        r->*flag = true;
    }
    // With hat 2 worn, a click on 5 stores 5 as the selection and triggers "Surprise". A second
    // click on 5 finds previous equal to 5, stores -1, triggers "Idle2" and clears the hat's flag,
    // while hatID stays 5.
    if (a_Id != previous) {
        if (gm) gm->*selected = a_Id;
        Trigger("Surprise");
    } else {
        if (gm) gm->*selected = -1;
        Trigger("Idle2");
        if (clearFlagWhenOff && r) r->*flag = false;
    }
}

}  // namespace

void PropsItemClickEventHandler::Awake() {
    // A screen that is already assigned is kept; the scene is searched only when the pointer is
    // null.
    if (!uiGameplay) uiGameplay = engine::World::Get().FindObjectOfType<UiGameplay>();
}

void PropsItemClickEventHandler::OnlipButtonClick(int a_Id) {
    MakeUp(a_Id, [a_Id](CharacterController& c) { c.OnLipChange(a_Id); }, "Surprise", &CharacterData::lipstickID,
           &CharacterData::isLipsticIdUpdate);
}
void PropsItemClickEventHandler::OnEyeBrowButtonClick(int a_Id) {
    MakeUp(a_Id, [a_Id](CharacterController& c) { c.OnEyeBrowChange(a_Id); }, "Happy", &CharacterData::eyeBrowID,
           &CharacterData::isEyebrowIdUpdate);
}
void PropsItemClickEventHandler::OnEyeLashButtonClick(int a_Id) {
    MakeUp(a_Id, [a_Id](CharacterController& c) { c.OnEyeLashChange(a_Id); }, "Happy", &CharacterData::eyeLashID,
           &CharacterData::isEyeLashIdUpdate);
}
void PropsItemClickEventHandler::OnRoseMakeUpButtonClick(int a_Id) {
    MakeUp(a_Id, [a_Id](CharacterController& c) { c.OnRoseMakeUpChange(a_Id); }, "Happy",
           &CharacterData::roseMakeUpID, &CharacterData::isRoseMakeupUpdate);
}
void PropsItemClickEventHandler::OnEyeShadowButtonClick(int a_Id) {
    MakeUp(a_Id, [a_Id](CharacterController& c) { c.OnEyeShadowChange(a_Id); }, "Happy",
           &CharacterData::eyeShadowID, &CharacterData::isEyeShadowUpdate);
}

void PropsItemClickEventHandler::OnSunglassButtonClick(int a_Id) {
    Accessory(a_Id, [a_Id](CharacterController& c, int prev) { c.OnSunglassChange(a_Id, prev); },
              &GameManager::selectedSunglassItemId, &CharacterData::sunGlassID, &CharacterData::isSunglassIdUpdate,
              true);
}
void PropsItemClickEventHandler::OnNakelaceButtonClick(int a_Id) {
    Accessory(a_Id, [a_Id](CharacterController& c, int prev) { c.OnNakelaceChange(a_Id, prev); },
              &GameManager::selectedNecklaceItemId, &CharacterData::neckLaceID, &CharacterData::isNecklaceIdUpdate,
              true);
}
void PropsItemClickEventHandler::OnHatButtonClick(int a_Id) {
    Accessory(a_Id, [a_Id](CharacterController& c, int prev) { c.OnHatChange(a_Id, prev); },
              &GameManager::selectedHatItemId, &CharacterData::hatID, &CharacterData::isHatIdUpdate, true);
}
void PropsItemClickEventHandler::OnDressButtonClick(int a_Id) {
    Accessory(a_Id, [a_Id](CharacterController& c, int prev) { c.OnDressChange(a_Id, prev); },
              &GameManager::selectedDressItemId, &CharacterData::dressID, &CharacterData::isDressIdUpdate, false);
}

void PropsItemClickEventHandler::OnPhotoBoothButtonClick(int a_Id) {
    PlaySound(EAudio::AssetsSelection);
    Trigger("Camera");
    // Without a gameplay screen the click still gives its sound and the "Camera" trigger.
    if (!uiGameplay) return;
    if (engine::SpriteRenderer* bg = uiGameplay->photoBoothBgRenderer) {
        engine::SceneObject& o = bg->gameObject();
        // Hidden while the sprite and scale change, then shown again at zero height, so the new
        // picture is first seen as it starts to unroll.
        o.SetActive(false);
        // An id outside the table keeps the old picture, but the unrolling still plays.
        if (uiGameplay->photoBooth && a_Id >= 0 && a_Id < static_cast<int>(uiGameplay->photoBooth->gameData.size()))
            bg->sprite = uiGameplay->photoBooth->gameData[static_cast<std::size_t>(a_Id)].sprite;
        const engine::Vec3 s = o.transform().localScale();
        // Only the height is flattened; x and z keep their scale. The tween below brings y to 1 in
        // half a second, whatever height it had before.
        o.transform().SetLocalScale(engine::Vec3(s.x, 0.0f, s.z));
        o.SetActive(true);
        engine::Tweens::ScaleY(o.transform(), 1.0f, 0.5f);
    }
    uiGameplay->PauseAllAssetsAnimation();
}

}  // namespace tresselle
