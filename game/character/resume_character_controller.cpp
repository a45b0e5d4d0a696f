/*
 * Hands the current record to PutOnLook once at start for a Resume preview; with no game manager
 * or record, the template's look stays.
 */
#include "game/character/resume_character_controller.h"

#include "game/core/game_manager.h"

namespace tresselle {

void ResumeCharacterController::Start() {
    if (characterState == CharacterState::Resume) fetchCharacterData();
}

void ResumeCharacterController::fetchCharacterData() {
    if (!GameManager::instance || !GameManager::instance->currentCharacterData()) return;
    PutOnLook(GameManager::instance->currentCharacterData()->characterData);
}

}  // namespace tresselle
