// Pixels of user-interface drawing, from an offscreen renderer. No camera: the frame is cleared
// to black, so every colour seen comes from the canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_tweens.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace engine {
namespace {

using testing::HarnessOptions;
using testing::OffscreenRenderer;
using testing::Rgb;
using testing::SceneHarness;

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr Vec2 kMid{0.5f, 0.5f};

// Sets only the screen size and leaves the other options at their defaults, so one layout can be
// run at several resolutions.
HarnessOptions Screen(int w, int h) {
    HarnessOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// Both sizes have the 9:16 shape of the 1080 x 1920 reference, so the layout only scales and the
// same arithmetic gives the expected place on each.
TEST(UiRenderTest, AnchoredImageLandsOnTheSamePlaceOfEveryScreen) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{360, 640}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        SceneHarness harness(Screen(w, h));
        OffscreenRenderer r;
        ASSERT_TRUE(r.ok()) << r.error();
        harness.Build([] {
            Canvas* c = CreateCanvas("UI");
            // 200 x 200 reference units, 40 in from the top-right corner.
            CreateImage("Home", c->transform(), {1, 1}, {1, 1}, {-40, -40}, {200, 200}, nullptr, {1, 0, 0, 1});
        });
        harness.Step();
        // Pixels per reference unit: 0.5 at 540 wide and one third at 360. The width alone gives
        // the factor for rows too, because the shapes match.
        const float k = static_cast<float>(w) / 1080.0f;
        // A pixel belongs to the image when its centre lies inside the rectangle: columns from
        // ceil(left - 0.5) up to (not including) ceil(right - 0.5), and the same for rows.
        auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
        // At 360 wide the edges are 360 - 80 = 280 and 360 - 13.33 = 346.67, which gives columns
        // 280 up to 347. The rows run from 13.33 to 80, which gives 13 up to 80. At 540 wide every
        // edge falls on a whole pixel: columns 420 to 520, rows 20 to 120.
        const int x0 = first(static_cast<float>(w) - 240 * k), x1 = first(static_cast<float>(w) - 40 * k);
        const int y0 = first(40 * k), y1 = first(240 * k);
        EXPECT_EQ(r.Pixel((x0 + x1) / 2, (y0 + y1) / 2), kRed);
        EXPECT_EQ(r.Pixel(x0 + 1, y0 + 1), kRed);
        EXPECT_EQ(r.Pixel(x1 - 2, y1 - 2), kRed);
        EXPECT_EQ(r.Pixel(x0 - 2, (y0 + y1) / 2), kBlack);
        EXPECT_EQ(r.Pixel(x1 + 1, (y0 + y1) / 2), kBlack);
        EXPECT_EQ(r.Pixel((x0 + x1) / 2, y0 - 2), kBlack);
        EXPECT_EQ(r.Pixel((x0 + x1) / 2, y1 + 1), kBlack);
        // The probes above leave a pixel of slack at the edges; the exact count closes it. One row
        // or column too many or too few fails, and so does a blended edge, since only pure red is
        // counted.
        EXPECT_EQ(r.Count([](Rgb c) { return c == kRed; }), (x1 - x0) * (y1 - y0));
    }
}

TEST(UiRenderTest, SpriteIsDrawnUprightOverItsRectangle) {
    SceneHarness h;
    OffscreenRenderer r;
    ASSERT_TRUE(r.ok()) << r.error();
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    std::vector<std::uint8_t> px;
    // Row 0 is the top of the picture. If the upload or the drawing turned it upside down, red
    // would change places with blue and green with white.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
            px.insert(px.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b), 255});
        }
    auto tex = Texture::FromPixels(8, 8, std::move(px));
    auto sprite = Sprite::Create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 100);
    // 400 reference units are 200 pixels here, so each of the 8 texels spans 25. The probes below
    // sit 30 pixels in from the outer corners and 70 from the colour borders, where filtering
    // between neighbours cannot change the result.
    h.Build([&] { CreateImage("Photo", CreateCanvas("UI")->transform(), kMid, kMid, {0, 0}, {400, 400}, sprite); });
    h.Step();
    // The image covers x 170..370, y 380..580 (top-left origin) on 540 x 960.
    EXPECT_EQ(r.Pixel(200, 410), kRed);
    EXPECT_EQ(r.Pixel(340, 410), kGreen);
    EXPECT_EQ(r.Pixel(200, 550), kBlue);
    EXPECT_EQ(r.Pixel(340, 550), kWhite);
}

// "Left" hangs under the outer group alone, while "Dot" has both groups above it and an alpha of
// its own. Comparing the two shows which factors reach which image.
TEST(UiRenderTest, OpacityGroupAlphaMultipliesEverythingBelow) {
    SceneHarness h;
    OffscreenRenderer r;
    ASSERT_TRUE(r.ok()) << r.error();
    OpacityGroup *outer = nullptr, *inner = nullptr;
    Image* half = nullptr;
    h.Build([&] {
        Canvas* c = CreateCanvas("UI");
        RectTransform* curtain = CreateStretched("Curtain", c->transform());
        outer = curtain->gameObject().AddComponent<OpacityGroup>();
        CreateImage("Left", curtain->transform(), kMid, kMid, {-200, 0}, {200, 200}, nullptr, {1, 1, 1, 1});
        RectTransform* right = CreateRect("Right", curtain->transform(), kMid, kMid, {200, 0}, {200, 200});
        inner = right->gameObject().AddComponent<OpacityGroup>();
        half = CreateImage("Dot", right->transform(), kMid, kMid, {0, 0}, {200, 200}, nullptr, {1, 1, 1, 0.5f});
    });
    // The images are centred 200 reference units, or 100 pixels, to either side of column 270.
    // These are functions so that each expectation samples the picture again after the latest
    // step.
    auto left = [&] { return r.Pixel(170, 480); };
    auto right = [&] { return r.Pixel(370, 480); };

    outer->alpha = 0.5f;
    h.Step();
    // White over black turns alpha straight into brightness: 0.5 x 255 is about 128 on the left,
    // 0.5 x 0.5 x 255 about 64 on the right. The tolerance of 3 absorbs rounding.
    EXPECT_TRUE(left().Near({128, 128, 128}, 3)) << left();
    EXPECT_TRUE(right().Near({64, 64, 64}, 3)) << right() << ": group and image alpha multiply";
    // Three halves now multiply on the right: 0.125 x 255 is about 32.
    inner->alpha = 0.5f;
    h.Step();
    EXPECT_TRUE(right().Near({32, 32, 32}, 3)) << right() << ": nested groups multiply";

    UiTweens::Alpha(*outer, 0.0f, 0.25f);
    // Advancing past the 0.25 second tween lets it reach its end value, so exact black can be
    // expected.
    h.Advance(0.3);
    EXPECT_EQ(left(), kBlack);
    EXPECT_EQ(right(), kBlack);
    UiTweens::Fade(*half, 1.0f, 0.1f);
    // With the outer group and the image both back at 1, the inner group's 0.5 is the one factor
    // left, hence 128.
    outer->alpha = 1;
    h.Advance(0.2);
    EXPECT_TRUE(right().Near({128, 128, 128}, 3)) << right();
}

TEST(UiRenderTest, ScrollViewClipsItsContent) {
    SceneHarness h;
    OffscreenRenderer r;
    ASSERT_TRUE(r.ok()) << r.error();
    ScrollView* view = nullptr;
    h.Build([&] {
        Canvas* c = CreateCanvas("UI");
        RectTransform* viewport = CreateRect("Viewport", c->transform(), kMid, kMid, {0, 0}, {600, 400});
        Image* strip = CreateImage("Strip", viewport->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {1800, 400}, nullptr, {0, 1, 0, 1});
        // The marker covers strip x 700..800 and the viewport shows 0..600, so it starts wholly
        // hidden. As a child of the strip it also shows that clipping reaches deeper than the
        // content itself.
        CreateImage("Marker", strip->transform(), {0, 0.5f}, {0, 0.5f}, {700, 0}, {100, 100}, nullptr, {1, 0, 0, 1});
        view = viewport->gameObject().AddComponent<ScrollView>();
        view->content = strip->rectTransform();
    });
    h.Step();
    // Viewport: x 120..420, y 380..580 on screen. The strip reaches far to the right of it.
    EXPECT_EQ(r.Pixel(270, 480), kGreen);
    EXPECT_EQ(r.Pixel(121, 381), kGreen);
    EXPECT_EQ(r.Pixel(425, 480), kBlack) << "the strip goes on beyond the viewport but is not drawn";
    EXPECT_EQ(r.Pixel(270, 375), kBlack);
    // The viewport is 300 x 200 pixels. An exact count shows that it is filled completely and that
    // no green escapes on any side.
    EXPECT_EQ(r.Count([](Rgb c) { return c == kGreen; }), 300 * 200);
    EXPECT_EQ(r.Count([](Rgb c) { return c == kRed; }), 0) << "the marker is off the viewport";

    // The travel is 1800 - 600 = 1200 units, and half of it moves the strip by 600. The whole
    // marker is then in view, 100 units or 50 pixels a side.
    view->SetHorizontalNormalizedPosition(0.5f);  // strip x -600: the marker at viewport x 100..200
    h.Step();
    EXPECT_EQ(r.Count([](Rgb c) { return c == kRed; }), 50 * 50);
}

TEST(UiRenderTest, HigherCanvasDrawsOnTop) {
    SceneHarness h;
    OffscreenRenderer r;
    ASSERT_TRUE(r.ok()) << r.error();
    h.Build([] {
        // The canvas with the higher order is created first, so drawing in creation order would
        // bury the panel under the full-screen background and fail the check at the centre.
        Canvas* top = CreateCanvas("PopUp", 10);
        CreateImage("Panel", top->transform(), kMid, kMid, {0, 0}, {200, 200}, nullptr, {0, 0, 1, 1});
        Canvas* below = CreateCanvas("Screen", 0);
        CreateImage("Background", below->transform(), kMid, kMid, {0, 0}, {1080, 1920}, nullptr, {1, 0, 0, 1});
    });
    h.Step();
    EXPECT_EQ(r.Pixel(270, 480), kBlue);
    EXPECT_EQ(r.Pixel(20, 20), kRed);
}

TEST(UiRenderTest, LabelDrawsInsideItsRectangle) {
    SceneHarness h;
    OffscreenRenderer r;
    ASSERT_TRUE(r.ok()) << r.error();
    Label* label = nullptr;
    h.Build([&] {
        label = CreateLabel("Title", CreateCanvas("UI")->transform(), kMid, kMid, {0, 0}, {800, 200}, "Tresselle", 96);
        label->color = {1, 1, 1, 1};
    });
    h.Step();
    // Without a font there is no texture to draw, which says nothing about the label, so the test
    // is skipped instead of failed.
    if (!Text::Render("Tresselle", TextStyle{})->texture) GTEST_SKIP() << "the font is not installed";
    // The rectangle: x 70..470, y 430..530 on screen.
    auto inside = [](int x, int y) { return x >= 70 && x < 470 && y >= 430 && y < 530; };
    int in = 0, out = 0;
    const RgbImage frame = r.Frame();
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The frame is packed as three bytes per pixel, row after row. The first channel is
            // enough to find the text, because it is white on black.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 3;
            if (frame.rgb[i] > 100) ++(inside(x, y) ? in : out);
        }
    // A low floor shows that glyphs were drawn without tying the test to their exact shapes, while
    // a single bright pixel outside the rectangle fails.
    EXPECT_GT(in, 200);
    EXPECT_EQ(out, 0);
    const Vec2 size = label->preferredSize();
    EXPECT_GT(size.x, 200);
    EXPECT_LT(size.x, 800);
}

}  // namespace
}  // namespace engine
