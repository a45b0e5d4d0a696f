/*
 * Keeps one component as the shared instance across scene loads: Awake claims the place, Start
 * runs the hook for that holder alone, and OnDestroy frees the place.
 */
#include "game/screens/addressable_manager.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace tresselle {

void AddressableManager::Awake() {
    if (instance && instance != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(&gameObject());
}

void AddressableManager::Start() {
    if (instance == this && loadingMenuScreen) loadingMenuScreen();
}

void AddressableManager::OnDestroy() {
    // A second copy going away must leave the live holder's pointer alone.
    if (instance == this) instance = nullptr;
}

}  // namespace tresselle
