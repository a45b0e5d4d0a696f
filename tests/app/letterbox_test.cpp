// The game in windows of other shapes than its own (a landscape desktop in full screen, a tablet
// turned, a tall phone): it keeps its portrait area, so every control stays inside what is seen,
// and a press in the window reaches what is drawn under it, while presses in the bars reach
// nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/check_scenes.h"
#include "app/controls.h"
#include "engine/core/world.h"
#include "engine/platform/external_link.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer_events.h"
#include "engine/platform/preferences.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/grown_ups_gate.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::Screen;
using engine::Vec2;

struct WindowSize {
    int width, height;
};

// The harness's frame is the game's area of a window of this size.
engine::testing::HarnessOptions InWindow(WindowSize w) {
    const engine::PixelArea a = engine::FitPortrait(w.width, w.height);
    engine::testing::HarnessOptions o;
    o.width = a.width;
    o.height = a.height;
    return o;
}

// A window pixel (top-left origin) for a game pixel (bottom-left origin).
Vec2 WindowPixel(Vec2 game) {
    return {static_cast<float>(Screen::offsetX()) + game.x,
            static_cast<float>(Screen::offsetY()) + static_cast<float>(Screen::height()) - game.y};
}

void Click(engine::PointerEvents& pointer, engine::testing::SceneHarness& h, Vec2 window, std::uint32_t& now) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(window.x);
    e.button.y = static_cast<Sint32>(window.y);
    pointer.Handle(e, now);
    h.Step();
    e.type = SDL_MOUSEBUTTONUP;
    pointer.Handle(e, now += 50);
    h.Step(2);
}

class Letterbox : public ::testing::TestWithParam<WindowSize> {};

TEST_P(Letterbox, EveryControlOfTheMenuLiesInsideTheGameAreaAndMapsBackToItself) {
    const WindowSize size = GetParam();
    engine::testing::SceneHarness h(InWindow(size));
    Screen::SetWindowSize(size.width, size.height);
    ASSERT_LE(std::abs(Screen::width() * 16 - Screen::height() * 9), 16) << "the game area keeps the portrait shape";
    engine::Preferences::SetInt("welcome", 1);  // straight to the characters
    RegisterGameScenes();
    h.Build([] { CreatePersistentManagers(); });
    h.LoadScene(kMenuScene);
    h.Advance(1.5);
    int checked = 0;
    for (const app::ControlInfo& c : app::ListControls()) {
        if (!c.visible || !c.interactable) continue;
        ++checked;
        // Inside the 1080 x 1920 reference area, so inside what the window shows.
        EXPECT_GE(c.x, -0.5f) << c.path;
        EXPECT_GE(c.y, -0.5f) << c.path;
        EXPECT_LE(c.x + c.width, 1080.5f) << c.path;
        EXPECT_LE(c.y + c.height, 1920.5f) << c.path;
        // The window pixel at its centre comes back as the same game pixel.
        const Vec2 w = WindowPixel(c.centreScreen);
        EXPECT_GE(w.x, static_cast<float>(Screen::offsetX())) << c.path;
        EXPECT_LE(w.x, static_cast<float>(Screen::offsetX() + Screen::width())) << c.path;
        const auto back = Screen::FromWindowPixel(w, false);
        ASSERT_TRUE(back.has_value()) << c.path;
        EXPECT_NEAR(back->x, c.centreScreen.x, 0.01f) << c.path;
        EXPECT_NEAR(back->y, c.centreScreen.y, 0.01f) << c.path;
    }
    EXPECT_GT(checked, 3);
    Screen::SetSize(540, 960);
}

TEST_P(Letterbox, APressReachesTheButtonUnderItAndPressesInTheBarsReachNothing) {
    const WindowSize size = GetParam();
    engine::testing::SceneHarness h(InWindow(size));
    Screen::SetWindowSize(size.width, size.height);
    app::RegisterCheckScenes();
    h.LoadScene(app::kButtonCheckScene);
    h.Step(2);
    engine::PointerEvents pointer;
    std::uint32_t now = 1000;
    const auto point = app::FindActionPoint("ButtonCheck.OnCheckButtonClick()", nullptr);
    ASSERT_TRUE(point.has_value());
    Click(pointer, h, WindowPixel(*point), now);
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 1);
    // The bars, where there are any: beside the game (landscape) or above and below it (tall).
    const float midX = static_cast<float>(size.width) / 2, midY = static_cast<float>(size.height) / 2;
    if (Screen::offsetX() > 1) {
        Click(pointer, h, {static_cast<float>(Screen::offsetX()) / 2, midY}, now);
        Click(pointer, h, {static_cast<float>(size.width) - static_cast<float>(Screen::offsetX()) / 2, midY}, now);
    }
    if (Screen::offsetY() > 1) {
        Click(pointer, h, {midX, static_cast<float>(Screen::offsetY()) / 2}, now);
        Click(pointer, h, {midX, static_cast<float>(size.height) - static_cast<float>(Screen::offsetY()) / 2}, now);
    }
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 1);
    Click(pointer, h, WindowPixel(*point), now);
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 2);
    Screen::SetSize(540, 960);
}

// The grown-ups' gate in the window: its keypad, challenge and close button wholly inside what is
// seen, and a grown-up who presses the digits asked for (real presses at window pixels) gets
// through to the link.
TEST_P(Letterbox, TheGrownUpsGateLiesWhollyInsideAndAGrownUpGetsThrough) {
    const WindowSize size = GetParam();
    engine::testing::SceneHarness h(InWindow(size));
    Screen::SetWindowSize(size.width, size.height);
    engine::Preferences::SetInt("welcome", 1);
    int opened = 0;
    engine::SetLinkOpenerForTesting([&](const std::string&) {
        ++opened;
        return true;
    });
    RegisterGameScenes();
    h.Build([] { CreatePersistentManagers(); });
    h.LoadScene(kMenuScene);
    h.Advance(1.5);
    engine::PointerEvents pointer;
    std::uint32_t now = 1000;
    const auto press = [&](const std::string& action) {
        std::string why;
        const auto point = app::FindActionPoint(action, &why);
        ASSERT_TRUE(point.has_value()) << why;
        Click(pointer, h, WindowPixel(*point), now);
    };
    press("UiCharacterSelection.MoreAppsButtonClick()");
    h.Advance(0.6);
    GrownUpsGate* gate = engine::World::Get().FindObjectOfType<GrownUpsGate>();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->gameObject().activeInHierarchy());
    int keys = 0;
    for (const app::ControlInfo& c : app::ListControls()) {
        if (!c.action.starts_with("GrownUpsGate.")) continue;
        ++keys;
        EXPECT_TRUE(c.visible && c.interactable) << c.path;
        EXPECT_GE(c.x, -0.5f) << c.path;
        EXPECT_GE(c.y, -0.5f) << c.path;
        EXPECT_LE(c.x + c.width, 1080.5f) << c.path;
        EXPECT_LE(c.y + c.height, 1920.5f) << c.path;
    }
    EXPECT_EQ(keys, 11) << "ten digits and the close button";
    for (const int digit : gate->challenge()) press("GrownUpsGate.OnDigitButtonClick(" + std::to_string(digit) + ")");
    h.Advance(0.6);
    EXPECT_FALSE(gate->gameObject().activeInHierarchy());
    EXPECT_EQ(opened, 1);
    engine::SetLinkOpenerForTesting(nullptr);
    Screen::SetSize(540, 960);
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterbox,
                         ::testing::Values(WindowSize{1920, 1080}, WindowSize{1280, 800}, WindowSize{1280, 1024},
                                           WindowSize{2360, 1640},
                                           WindowSize{1170, 2532}, WindowSize{540, 960}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tresselle
