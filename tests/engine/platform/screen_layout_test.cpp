// The game keeps its 9:16 portrait area in a window of any shape, and the window's mouse and
// touch events reach it as one pointer in that area's pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/input.h"
#include "engine/platform/pointer_events.h"

namespace {
using engine::FitPortrait;
using engine::Input;
using engine::PointerEvents;
using engine::Screen;
using engine::Vec2;

TEST(ScreenLayout, TheGameAreaIsTheLargestCentredPortraitAreaOfAnyWindow) {
    struct Case {
        int w, h;
        engine::PixelArea area;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},          // the shape itself
        {1080, 1920, {0, 0, 1080, 1920}},
        {546, 972, {0, 0, 546, 972}},          // a pixel off the shape: taken whole
        {1920, 1080, {656, 0, 608, 1080}},     // a landscape desktop screen: pillarboxed
        {1170, 2532, {0, 226, 1170, 2080}},    // a tall phone at 3x: letterboxed
        {1640, 2360, {156, 0, 1328, 2360}},    // a tablet upright at 2x
        {2360, 1640, {718, 0, 923, 1640}},     // the same tablet turned
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::PixelArea a = FitPortrait(c.w, c.h);
        EXPECT_EQ(a.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.area.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.area.height) << c.w << "x" << c.h;
        // Never larger than the window, never off its centre by more than a pixel.
        EXPECT_LE(a.x + a.width, c.w);
        EXPECT_LE(a.y + a.height, c.h);
        EXPECT_LE(std::abs((c.w - a.width) - 2 * a.x), 1);
        EXPECT_LE(std::abs((c.h - a.height) - 2 * a.y), 1);
    }
}

struct PointerTest : ::testing::Test {
    PointerEvents pointer;
    std::uint32_t now = 10000;
    void SetUp() override {
        Input::Reset();
        Screen::SetWindowSize(1920, 1080);  // game area 608 x 1080 at x 656
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(540, 960);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        pointer.Handle(e, now);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        pointer.Handle(e, now);
    }
    // One frame: what the game reads after it.
    struct Seen {
        bool down, pressed, released;
        Vec2 at;
    };
    Seen Frame() {
        Input::BeginFrame();
        now += 16;
        return {Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                Input::mousePosition()};
    }
};

TEST_F(PointerTest, MousePressesInTheBarsDoNothingAndADragIntoThemStopsAtTheEdge) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);  // the left bar
    EXPECT_FALSE(Frame().pressed);
    Mouse(SDL_MOUSEBUTTONUP, 100, 500);
    EXPECT_FALSE(Frame().released);
    Mouse(SDL_MOUSEBUTTONDOWN, 1800, 500);  // the right bar
    EXPECT_FALSE(Frame().pressed);
    Mouse(SDL_MOUSEBUTTONUP, 1800, 500);
    Frame();

    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    Seen s = Frame();
    ASSERT_TRUE(s.pressed);
    EXPECT_FLOAT_EQ(s.at.x, 304);  // 960 - 656
    EXPECT_FLOAT_EQ(s.at.y, 540);  // bottom-left origin
    Mouse(SDL_MOUSEMOTION, 10, 100);
    s = Frame();
    EXPECT_TRUE(s.down);
    EXPECT_FLOAT_EQ(s.at.x, 0);
    EXPECT_FLOAT_EQ(s.at.y, 980);
    Mouse(SDL_MOUSEBUTTONUP, 1900, 1079);
    s = Frame();
    EXPECT_TRUE(s.released);
    EXPECT_FLOAT_EQ(s.at.x, 607);
    EXPECT_FLOAT_EQ(s.at.y, 1);
}

TEST_F(PointerTest, TheFirstFingerIsThePointerAndASecondFingerIsIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    Seen s = Frame();
    ASSERT_TRUE(s.pressed);
    EXPECT_FLOAT_EQ(s.at.x, 304);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
    Finger(SDL_FINGERMOTION, 8, 0.45f, 0.2f);
    s = Frame();
    EXPECT_FALSE(s.pressed);
    EXPECT_TRUE(s.down);
    EXPECT_FLOAT_EQ(s.at.x, 304);  // no jump to the second finger
    Finger(SDL_FINGERUP, 8, 0.45f, 0.2f);
    s = Frame();
    EXPECT_TRUE(s.down);
    EXPECT_FALSE(s.released);
    Finger(SDL_FINGERMOTION, 7, 0.52f, 0.5f);
    s = Frame();
    EXPECT_NEAR(s.at.x, 0.52f * 1920 - 656, 1e-3);
    Finger(SDL_FINGERUP, 7, 0.52f, 0.5f);
    s = Frame();
    EXPECT_TRUE(s.released);
    // Once the first finger is up, the next finger down is the pointer again.
    now += 2000;
    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.7f);
    EXPECT_TRUE(Frame().pressed);
    Finger(SDL_FINGERUP, 9, 0.5f, 0.7f);
    EXPECT_TRUE(Frame().released);
}

TEST_F(PointerTest, MouseEventsMadeUpFromTouchesGiveNoSecondPress) {
    // SDL's own copies of a touch, and a browser's copies arriving during and just after it.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    EXPECT_TRUE(Frame().pressed);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, 960, 540, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(Frame().released);
    now += 100;
    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    Mouse(SDL_MOUSEBUTTONUP, 960, 540);
    EXPECT_FALSE(Frame().pressed);
    EXPECT_FALSE(Frame().pressed);
    // Well after the last touch the mouse is the mouse again.
    now += PointerEvents::kTouchEchoMs;
    Mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    EXPECT_TRUE(Frame().pressed);
    Mouse(SDL_MOUSEBUTTONUP, 960, 540);
    EXPECT_TRUE(Frame().released);
}

}  // namespace
