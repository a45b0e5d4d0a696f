#include "game/screens/loading_screen.h"

#include "engine/scene/scene_manager.h"

namespace tresselle {

void LoadingScreen::Start() { StartRoutine(LoadMenuAfterWait()); }

engine::Routine LoadingScreen::LoadMenuAfterWait() {
    co_await engine::Wait(kWaitSeconds);
    engine::SceneManager::LoadScene(1);
}

}  // namespace tresselle
