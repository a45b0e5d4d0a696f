#pragma once
// LoadingScreen: the first scene's screen. When it first becomes active it waits 2.5 s of game
// time and loads the menu scene. Meanwhile it runs the warm-up steps the builder gave it, one
// per frame from the second frame on (the first frame shows the loading picture at once), so
// that the menu's art is ready when the menu is built.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace tresselle {

class LoadingScreen : public engine::Component {
public:
    static constexpr double kWaitSeconds = 2.5;

    std::vector<std::function<void()>> warmUp;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine LoadMenuAfterWait();
    std::size_t nextWarmUp_ = 0;
    bool firstFrame_ = true;
};

}  // namespace tresselle
