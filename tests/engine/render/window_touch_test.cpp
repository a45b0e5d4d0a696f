// A finger on a window of another shape than the game's (a tall phone, a turned tablet) reaches
// the game pixel under it once frames have been drawn: SDL maps finger events through the
// renderer's viewport as they are queued, so the frame must not leave that on the game's area.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/input.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

struct Shape {
    const char* name;
    int width, height;
    HostOptions::Drawing drawing;
};

class WindowTouchTest : public ::testing::TestWithParam<Shape> {};

TEST_P(WindowTouchTest, AFingerReachesTheGamePixelUnderItInAWindowWithBars) {
    const Shape shape = GetParam();
    SceneHarness h;
    Host host;
    HostOptions o;
    o.width = shape.width;
    o.height = shape.height;
    o.drawing = shape.drawing;
    std::string error;
    if (!host.Open(o, &error)) GTEST_SKIP() << "no video driver: " << error;
    ASSERT_TRUE(Renderer::Init(host, &error)) << error;
    h.Build([] {
        SceneObject* cam = World::Get().Create("cam");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
        World::Get().Create("s")->AddComponent<SpriteRenderer>()->sprite =
            WholeSprite(SolidTexture(100, 100, kRed), {0.5f, 0.5f}, 100);
    });
    // The window as it opened (at least the smallest window the game allows).
    ASSERT_TRUE(Screen::offsetX() > 0 || Screen::offsetY() > 0) << "the window has bars";
    h.Step(2);  // frames drawn, the game's area letterboxed in the window

    // Points of the game's area (fractions of it from its top-left corner), as the fractions of
    // the whole window a finger event carries.
    const float points[][2] = {{0.5f, 0.5f}, {0.2f, 0.8f}, {0.75f, 0.3f}};
    SDL_FingerID finger = 1;
    for (const auto& a : points) {
        const Vec2 window{static_cast<float>(Screen::offsetX()) + a[0] * static_cast<float>(Screen::width()),
                          static_cast<float>(Screen::offsetY()) + a[1] * static_cast<float>(Screen::height())};
        const float p[2] = {window.x / static_cast<float>(Screen::windowWidth()),
                            window.y / static_cast<float>(Screen::windowHeight())};
        const auto want = Screen::FromWindowPixel(window, false);
        ASSERT_TRUE(want.has_value());
        for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = finger;
            e.tfinger.x = p[0];
            e.tfinger.y = p[1];
            e.tfinger.pressure = 1;
            e.tfinger.windowID = SDL_GetWindowID(host.window());
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            host.PumpEvents();
            h.Step();
            EXPECT_EQ(Input::GetMouseButtonDown(0), type == SDL_FINGERDOWN) << shape.name;
            EXPECT_NEAR(Input::mousePosition().x, want->x, 1.0f) << shape.name << " at " << p[0] << ", " << p[1];
            EXPECT_NEAR(Input::mousePosition().y, want->y, 1.0f) << shape.name << " at " << p[0] << ", " << p[1];
        }
        ++finger;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowTouchTest,
                         ::testing::Values(Shape{"TallPhoneGpu", 180, 400, HostOptions::Drawing::Gpu},
                                           Shape{"TurnedTabletGpu", 600, 400, HostOptions::Drawing::Gpu},
                                           Shape{"TallPhoneCpu", 180, 400, HostOptions::Drawing::Cpu},
                                           Shape{"TurnedTabletCpu", 600, 400, HostOptions::Drawing::Cpu}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace engine::testing
