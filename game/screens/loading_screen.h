#pragma once
// LoadingScreen: the first scene's screen. When it first becomes active it waits 2.5 s of game
// time and loads the menu scene.
#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace tresselle {

class LoadingScreen : public engine::Component {
public:
    static constexpr double kWaitSeconds = 2.5;

protected:
    void Start() override;

private:
    engine::Routine LoadMenuAfterWait();
};

}  // namespace tresselle
