#pragma once
// Scene tests of the screens: the real scenes, started as the game starts, and taps on
// controls found by the operation they are bound to.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/fade_screen.h"
#include "support/harness.h"

namespace tresselle::testing {

// The first active control bound to `action`, or null.
inline engine::SceneObject* FindAction(const std::string& action) {
    for (auto* b : engine::World::Get().FindObjectsOfType<engine::BoundAction>())
        if (b->action == action && b->gameObject().activeInHierarchy()) return &b->gameObject();
    return nullptr;
}

// Taps the middle of the control bound to `action`; fails the test when there is none.
inline bool TapAction(engine::testing::SceneHarness& h, const std::string& action) {
    engine::SceneObject* o = FindAction(action);
    EXPECT_NE(o, nullptr) << "no control " << action;
    if (!o) return false;
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const auto c = rect->GetScreenCorners();
    const engine::Vec2 mid = (c[0] + c[2]) * 0.5f;
    h.PressScreen(mid);
    h.Step();
    h.Release();
    h.Step();
    return true;
}

// Starts the game from its loading scene and waits for the menu.
inline void StartToMenu(engine::testing::SceneHarness& h) {
    RegisterGameScenes();
    h.LoadScene(kLoadingScene);
    ASSERT_TRUE(h.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMenuScene; }, 4.0));
    h.Step(2);
}

inline bool Active(const char* name) {
    engine::SceneObject* o = engine::World::Get().Find(name);
    return o && o->activeInHierarchy();
}

// Steps until no fade is running.
inline bool WaitForFades(engine::testing::SceneHarness& h) {
    return h.StepUntil([] { return !FadeScreen::IsBusy() && !engine::SceneManager::loadPending(); }, 5.0);
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { GameManager::gameLoadTimes = 0; }
    void TearDown() override { GameManager::gameLoadTimes = 0; }
};

}  // namespace tresselle::testing
