/*
 * Registers the game's scenes with their builders and creates the managers that the loading scene
 * sets up before anything else. Both the promotion and the advertisement manager take their
 * settings from the one shared configuration.
 */
#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_in_house.h"
#include "game/ads/ad_in_house_canvas.h"
#include "game/ads/ad_manager_builder.h"
#include "game/audio/audio_manager_builder.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/photos/share_canvas_builder.h"
#include "game/scenes/scene_helpers.h"
#include "game/screens/pop_up.h"

namespace tresselle {

// One object for the whole program, made at the first call and returned by reference. Changes to
// the values used by CreatePersistentManagers have to be made before it runs.
GameConfig& Config() {
    static GameConfig config;
    return config;
}

void CreatePersistentManagers() {
    engine::World::Get().BeginBuild();
    engine::SceneObject* gm = engine::World::Get().Create("GameManager");
    // The promotion wakes before the manager, which asks it to read the promotion as it wakes.
    auto* promotion = gm->AddComponent<AdInHouse>();
    promotion->uRL = Config().ads.promotionUrl;
    // Adds the closing slash only when there is an address, so an empty one stays empty and does
    // not become \"/\".
    if (!promotion->uRL.empty() && promotion->uRL.back() != '/') promotion->uRL += '/';
    promotion->inHouseAdsTemplate = MakeInHouseAdsTemplate();
    // Like every pop-up, the back key closes it.
    promotion->inHouseAdsTemplate.build = [build = promotion->inHouseAdsTemplate.build](engine::SceneObject& root) {
        // This is the earlier builder, copied into the lambda before the field was replaced.
        // Calling the field itself here would run this wrapper again without end.
        build(root);
        root.AddComponent<PopUp>();
    };
    auto* manager = gm->AddComponent<GameManager>();
    manager->_isDebugEnabled = Config().debugLog;
    manager->inhouseAds = promotion;
    engine::World::Get().EndBuild();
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
