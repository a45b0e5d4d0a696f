#pragma once
// The game's scenes by build index: 0 loading, 1 "MainMenu", 2 gameplay. Each is built in code.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "game/ads/ads_config.h"

namespace tresselle {

inline constexpr int kLoadingScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

// Start-up choices that scene builders set on the objects they create.
struct GameConfig {
    bool debugLog = true;  // GameManager._isDebugEnabled
    AdsConfig ads;         // ad network, ad units, promotion server
};
GameConfig& Config();

// The pictures the loading scene's first frame shows, so that they can be rasterised while the
// window opens.
const std::vector<std::string>& LoadingSceneArt();

// Registers every scene and the content the scenes use; safe to call more than once.
void RegisterGameScenes();

// The managers that live for the whole run (game manager, audio manager, ad manager, fade
// curtain, addressable holder). The first scene
// creates them; a copy made when a scene is loaded again destroys itself. The development entry
// into the salon calls this before loading the salon.
void CreatePersistentManagers();

}  // namespace tresselle
