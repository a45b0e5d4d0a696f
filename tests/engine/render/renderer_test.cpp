/*
 * Checks how the one global renderer starts, draws, reads back and shuts down on headless,
 * offscreen and windowed hosts. A test that opens a host passes it to Renderer::Init, steps the
 * scene and ends with Renderer::Shutdown; the others let an OffscreenRenderer do both by its
 * scope. Renderer, World and Screen are reached globally rather than through the harness, so a
 * renderer left running would carry over into the next test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/host.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

TEST(RendererLifecycle, HeadlessHostGetsAnOffscreenFrameOfTheScreenSize) {
    SceneHarness h;
    Host host;
    HostOptions o;
    o.headless = true;
    o.width = 300;
    o.height = 400;
    std::string error;
    ASSERT_TRUE(host.Open(o, &error)) << error;
    ASSERT_TRUE(Renderer::Init(host, &error)) << error;
    EXPECT_TRUE(Renderer::ready());
    EXPECT_TRUE(Renderer::headless());
    // The art scale follows the height alone: 400 / 1920, about 0.208, whatever the width.
    EXPECT_FLOAT_EQ(Renderer::artScale(), 400.0f / 1920.0f);
    h.Step();
    const auto frame = Renderer::ReadPixels(0, 0, 300, 400);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 300);
    EXPECT_EQ(frame->height, 400);
    Renderer::Shutdown();
    EXPECT_FALSE(Renderer::ready());
    // Generation 0 goes with having no renderer.
    EXPECT_EQ(Renderer::generation(), 0u);
    Renderer::Shutdown();  // twice is harmless
}

// Headless runs (replays, screenshots) show what a window of their size shows: the game's
// portrait area of it, never a layout stretched to a landscape frame that no player sees.
TEST(RendererLifecycle, AHeadlessHostTakesTheGameAreaOfAWindowOfItsSize) {
    struct Case {
        int windowWidth, windowHeight, width, height;
    };
    // The area is the largest 9:16 portrait that fits. 1280 x 800 is limited by its height: 800 *
    // 9 / 16 = 450. For 1920 x 1080 that gives 607.5, rounded to 608. 1170 x 2532 is taller than
    // 9:16, so the width limits it: 1170 * 16 / 9 = 2080.
    for (const Case c : {Case{540, 960, 540, 960}, Case{1280, 800, 450, 800}, Case{1920, 1080, 608, 1080},
                         Case{1170, 2532, 1170, 2080}}) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        SceneHarness h;
        Host host;
        HostOptions o;
        o.headless = true;
        o.width = c.windowWidth;
        o.height = c.windowHeight;
        std::string error;
        ASSERT_TRUE(host.Open(o, &error)) << error;
        EXPECT_EQ(Screen::windowWidth(), c.windowWidth);
        EXPECT_EQ(Screen::windowHeight(), c.windowHeight);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        ASSERT_TRUE(Renderer::Init(host, &error)) << error;
        // Opening the host has already set the area; Init must leave it as it was.
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_FLOAT_EQ(Renderer::artScale(), static_cast<float>(c.height) / 1920.0f);
        // Each case starts its own renderer, so this one has to end before the loop comes round.
        Renderer::Shutdown();
    }
}

TEST(RendererLifecycle, FrameHooksComeAndGoWithTheRenderer) {
    SceneHarness h;
    int drawn = 0;
    // Counts frames: Submit is called once for each frame drawn.
    struct Counter : Drawable {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void Submit(DrawList&) override { ++*n; }
    } counter(&drawn);
    Renderer::AddDrawable(&counter);
    Renderer::AddDrawable(&counter);  // once only
    h.Step();
    EXPECT_EQ(drawn, 0);  // no renderer yet
    {
        OffscreenRenderer r;
        ASSERT_TRUE(r.ok());
        h.Step(3);
        // Three steps give 3, not 6, so the second AddDrawable added nothing; and a drawable
        // registered before the renderer existed is still drawn by it.
        EXPECT_EQ(drawn, 3);
    }
    h.Step(2);
    EXPECT_EQ(drawn, 3);  // shut down: the hooks are gone
    // The renderer was handed a pointer to this local, so it is taken back before the counter goes
    // out of scope.
    Renderer::RemoveDrawable(&counter);
}

TEST(RendererLifecycle, TexturesMadeEarlierDrawOnEveryLaterRenderer) {
    SceneHarness h;
    // Loaded before any renderer exists.
    const auto sprite = WholeSprite(SolidTexture(100, 100, kGreen));
    EXPECT_EQ(sprite->texture->sdl(), nullptr);
    h.Build([&] {
        SceneObject* cam = World::Get().Create("cam");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
        World::Get().Create("s")->AddComponent<SpriteRenderer>()->sprite = sprite;
    });
    // The scene and sprite outlive each round's renderer, so a later round fails if the texture
    // depended on an earlier one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OffscreenRenderer r;
        ASSERT_TRUE(r.ok());
        h.Step();
        EXPECT_EQ(r.PixelAtWorld({0, 0}), kGreen);
        // Offscreen drawing reads the kept pixels; nothing is uploaded to SDL.
        EXPECT_EQ(sprite->texture->sdl(), nullptr);
    }
}

TEST(RendererLifecycle, OffscreenFrameKeepsItsSizeWhenTheScreenChanges) {
    SceneHarness h;
    OffscreenRenderer r(200, 400);
    ASSERT_TRUE(r.ok());
    h.Build([&] {
        SceneObject* cam = World::Get().Create("cam");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
        // Pivot at the bottom-left: the upper-right quarter of the view.
        World::Get().Create("s")->AddComponent<SpriteRenderer>()->sprite =
            WholeSprite(SolidTexture(100, 100, kRed), {0, 0}, 10);
    });
    // Twice the frame's size but the same 1:2 shape, so the view scales without distortion.
    Screen::SetSize(400, 800);
    h.Step();
    const auto frame = Renderer::ReadPixels(0, 0, 400, 800);
    ASSERT_TRUE(frame);
    // The frame is still 200 x 400: the rest of the rectangle reads black.
    auto at = [&](int x, int yTop) {
        // A row is 400 pixels, the width asked for, not the frame's 200.
        const std::size_t i = (static_cast<std::size_t>(yTop) * 400u + static_cast<std::size_t>(x)) * 3;
        return Rgb{frame->rgb[i], frame->rgb[i + 1], frame->rgb[i + 2]};
    };
    // The view is drawn scaled into the frame: the red quarter is its upper right.
    const int top = 800 - 400;  // first frame row inside the rectangle
    // The frame's centre is at (100, 200) from its own top-left. (150, 100) is right of it and
    // above, inside the red quarter; (50, 100) is to the left and (150, 300) below, both
    // background. The last point lies outside the frame altogether.
    EXPECT_EQ(at(150, top + 100), kRed);
    EXPECT_EQ(at(50, top + 100), kBlue);
    EXPECT_EQ(at(150, top + 300), kBlue);
    EXPECT_EQ(at(300, 100), kBlack);
}

TEST(RendererLifecycle, WindowedRendererDrawsAndReadsBack) {
    for (const HostOptions::Drawing drawing : {HostOptions::Drawing::Gpu, HostOptions::Drawing::Cpu}) {
        const bool cpu = drawing == HostOptions::Drawing::Cpu;
        SceneHarness h;
        Host host;
        std::string error;
        // A renderer that fails to start also ends up here, but OpenWindowScene has recorded a
        // failure by then, and a skip does not clear it.
        if (!OpenWindowScene(h, host, error, drawing)) GTEST_SKIP() << "no video driver: " << error;
        EXPECT_FALSE(Renderer::headless());
        // Only the Gpu drawing has an SDL renderer behind it.
        EXPECT_EQ(Renderer::sdl() == nullptr, cpu);
        std::optional<RgbImage> image;
        // Reads during the frame, because SDL does not keep the back buffer's contents defined
        // once it has been presented.
        const auto hook = World::Get().AddHook(World::Phase::Render, [&] {
            image = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        });
        h.Step();
        World::Get().RemoveHook(hook);
        // Shut down before the checks: a failing ASSERT returns at once and would leave the
        // renderer running for later tests.
        Renderer::Shutdown();
        ASSERT_TRUE(image) << "cpu " << cpu;
        ASSERT_EQ(image->width, Screen::width());
        // At 320 pixels for a view 10 units high, the one-unit square is 32 pixels wide about the
        // middle, far from the corner read next.
        EXPECT_EQ(RgbAt(*image, image->width / 2, image->height / 2), kRed) << "cpu " << cpu;
        EXPECT_EQ(RgbAt(*image, 2, 2), kBlue) << "cpu " << cpu;
    }
}

TEST(RendererLifecycle, SoftwareOpenGlIsToldFromAGpuByItsRendererName) {
    struct Case {
        const char* name;
        bool software;
    };
    // Single words do not decide it: "LLVM" and "Mesa" occur in names on both sides. An empty or
    // null name counts as not software.
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                         Case{"Mesa X11 Software Rasterizer", true}, Case{"Google SwiftShader", true},
                         Case{"GDI Generic", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                         Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                         Case{"NVIDIA GeForce GTX 1650/PCIe/SSE2", false}, Case{"virgl (Intel(R) Iris(R) Xe)", false},
                         Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(IsSoftwareOpenGl(c.name), c.software) << (c.name ? c.name : "(null)");
}

TEST(RendererLifecycle, InvalidOffscreenSizeIsRefused) {
    std::string error;
    // One zero dimension is enough. A refused start gives its reason and leaves no renderer, so
    // there is nothing to shut down.
    EXPECT_FALSE(Renderer::InitOffscreen(0, 100, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Renderer::ready());
}

}  // namespace
}  // namespace engine::testing
