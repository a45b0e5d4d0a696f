#include "game/screens/loading_screen.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace tresselle {

void LoadingScreen::Start() {
    // Start runs in the scene's first frame: the line marks when the loading picture appears.
    engine::Log::Info("LOADING: shown");
    StartRoutine(LoadMenuAfterWait());
}

void LoadingScreen::Update() {
    if (firstFrame_) {
        firstFrame_ = false;
        return;
    }
    if (nextWarmUp_ < warmUp.size()) warmUp[nextWarmUp_++]();
}

engine::Routine LoadingScreen::LoadMenuAfterWait() {
    co_await engine::Wait(kWaitSeconds);
    engine::SceneManager::LoadScene(1);
}

}  // namespace tresselle
