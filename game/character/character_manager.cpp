/*
 * Builds the resource path from the game manager's selected id and hangs the loaded character
 * under this object's transform.
 */
#include "game/character/character_manager.h"

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "game/core/game_manager.h"

namespace tresselle {

void CharacterManager::Start() {
    // No game manager, no chosen character.
    if (!GameManager::instance) return;
    // The id is read only here, so changing it later does not swap the character; id 3 gives
    // "GameplayCharacter/3".
    const std::string path = "GameplayCharacter/" + std::to_string(GameManager::instance->selectedCharacterID);
    const auto characterTemplate = engine::Resources::Load<engine::Template>(path);
    if (!characterTemplate) return;
    engine::World::Get().Instantiate(*characterTemplate, &transform());
}

}  // namespace tresselle
