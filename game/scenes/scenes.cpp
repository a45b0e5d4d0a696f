#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_manager_builder.h"
#include "game/audio/audio_manager_builder.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/photos/share_canvas_builder.h"
#include "game/scenes/scene_helpers.h"

namespace tresselle {

GameConfig& Config() {
    static GameConfig config;
    return config;
}

void CreatePersistentManagers() {
    engine::SceneObject* gm = engine::World::Get().Create("GameManager");
    gm->AddComponent<GameManager>()->_isDebugEnabled = Config().debugLog;
    CreateAudioManager();
    CreateAdManager(Config().ads);
    CreateFadeScreen();
    CreateAddressableManager();
    CreateShareConfirmation();
}

void RegisterGameScenes() {
    RegisterCharacterContent();
    RegisterPhotoContent();
    engine::SceneManager::Register(kLoadingScene, "Loading", BuildLoadingScene);
    engine::SceneManager::Register(kMenuScene, "MainMenu", BuildMenuScene);
    engine::SceneManager::Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace tresselle
