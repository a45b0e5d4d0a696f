// A window draws again only the parts of the picture that changed (the same pixels as drawing it
// whole), and fills textured quads only where their texture shows (the same picture, but for
// the rounding of a rare pixel where the triangles are cut differently).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

// Reads the whole frame at the end of every frame, as a photo does.
struct FrameReader : Component {
    std::optional<RgbImage> image;
    Routine Read() {
        for (;;) {
            co_await EndOfFrame();
            image = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        }
    }
};

// A texture with a soft-edged, half-transparent blob in a wide transparent margin.
std::shared_ptr<Texture> BlobTexture(int size, Rgb c) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.6f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.45f;
            const float d = std::sqrt(dx * dx + dy * dy * 3.0f);
            const float a = std::clamp((0.3f - d) * 12.0f, 0.0f, 1.0f);
            px.insert(px.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(std::lround(a * 200))});
        }
    return Texture::FromPixels(size, size, std::move(px));
}

// An opaque card whose corners are cut off (transparent).
std::shared_ptr<Texture> CardTexture(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int corner = std::min(x, w - 1 - x) + std::min(y, h - 1 - y);
            px.insert(px.end(), {250, 240, 230, static_cast<std::uint8_t>(corner < 4 ? 0 : 255)});
        }
    return Texture::FromPixels(w, h, std::move(px));
}

class WindowRedrawTest : public ::testing::Test {
protected:
    SceneHarness h;
    Host host;
    FrameReader* reader = nullptr;
    std::vector<SpriteRenderer*> sprites;
    SpriteRenderer* mover = nullptr;

    // Overlapping, turned, tinted blobs under a half-transparent panel over the whole window, and
    // one small blob that moves: a frame that changes little under much that is drawn over it.
    bool Open(HostOptions::Drawing drawing = HostOptions::Drawing::Gpu) {
        std::string error;
        if (!OpenWindowScene(h, host, error, drawing)) return false;
        h.Build([&] {
            for (int i = 0; i < 8; ++i) {
                SceneObject* o = World::Get().Create("blob" + std::to_string(i));
                o->transform().SetPosition({-1.5f + 0.4f * static_cast<float>(i), -2.0f + 0.55f * static_cast<float>(i), 0});
                o->transform().SetLocalEulerAngles({0, 0, 23.0f * static_cast<float>(i)});
                o->transform().SetLocalScale({1.0f + 0.1f * static_cast<float>(i), 0.8f, 1});
                SpriteRenderer* s = o->AddComponent<SpriteRenderer>();
                s->sprite = WholeSprite(BlobTexture(48, i % 2 ? kGreen : kWhite), {0.3f, 0.6f}, 30);
                s->color = Color(1, 0.6f + 0.05f * static_cast<float>(i), 1, 0.9f);
                s->sortingOrder = i;
                sprites.push_back(s);
            }
            SceneObject* o = World::Get().Create("mover");
            mover = o->AddComponent<SpriteRenderer>();
            mover->sprite = WholeSprite(BlobTexture(24, kRed), {0.5f, 0.5f}, 40);
            mover->sortingOrder = 4;  // among the others, not on top
            Canvas* ui = CreateCanvas("ui");
            CreateImage("veil", ui->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4000, 4000}, nullptr,
                        Color(0.1f, 0.1f, 0.3f, 0.4f));
            // An opaque card with cut corners over part of the mover's way: what it hides need
            // not be drawn again, what shows around it must be.
            CreateImage("card", ui->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {720, 120},
                        WholeSprite(CardTexture(30, 40)));
            reader = World::Get().Create("reader")->AddComponent<FrameReader>();
        });
        reader->StartRoutine(reader->Read());
        h.Step(3);
        return true;
    }
    // Parts are drawn again, and quads cut down, on the accelerated renderers only: an offscreen
    // window drawn through OpenGL (Mesa's software OpenGL where there is no GPU), not the dummy
    // driver's software renderer.
    bool OpenAccelerated() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const bool opened = Open();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!opened) return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Renderer::sdl(), &info);
        if (info.name && std::string(info.name) != "software") return true;
        Renderer::Shutdown();
        return false;
    }
    // Where the mover is in frame i of a walk that turns and crosses the others.
    void Place(int i) {
        const float t = static_cast<float>(i);
        mover->transform().SetPosition({-1.2f + 0.23f * t, 1.5f - 0.31f * t, 0});
        mover->transform().SetLocalEulerAngles({0, 0, 11.0f * t});
    }
};

TEST_F(WindowRedrawTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnWhole) {
    if (!OpenAccelerated()) GTEST_SKIP() << "no accelerated renderer offscreen";
    constexpr int kFrames = 12;
    std::vector<RgbImage> inPart;
    const std::uint64_t partial = Renderer::stats().partial;
    for (int i = 0; i < kFrames; ++i) {
        Place(i);
        h.Step();
        ASSERT_TRUE(reader->image);
        inPart.push_back(*reader->image);
    }
    // Most of them were drawn in part (the first may take the whole frame into the texture).
    EXPECT_GE(Renderer::stats().partial - partial, static_cast<std::uint64_t>(kFrames - 2));
    for (int i = 0; i < kFrames; ++i) {
        Place(i);
        Renderer::Invalidate();
        const std::uint64_t before = Renderer::stats().partial;
        h.Step();
        EXPECT_EQ(Renderer::stats().partial, before);
        ASSERT_TRUE(reader->image);
        EXPECT_EQ(reader->image->rgb, inPart[static_cast<std::size_t>(i)].rgb) << "frame " << i;
    }
    // Something coming and going: the frame drawn after it is gone matches the one before.
    const RgbImage still = *reader->image;
    SpriteRenderer* extra = nullptr;
    h.Build([&] {
        SceneObject* o = World::Get().Create("extra");
        o->transform().SetPosition({1.5f, -3.5f, 0});  // clear of the card
        extra = o->AddComponent<SpriteRenderer>();
        extra->sprite = WholeSprite(SolidTexture(8, 8, kGreen), {0.5f, 0.5f}, 40);
        extra->sortingOrder = 2;
    });
    h.Step();
    EXPECT_NE(reader->image->rgb, still.rgb);
    extra->gameObject().SetActive(false);
    h.Step();
    EXPECT_EQ(reader->image->rgb, still.rgb);
    Renderer::Shutdown();
}

TEST_F(WindowRedrawTest, QuadsFilledOnlyWhereTheirTextureShowsLookTheSame) {
    if (!OpenAccelerated()) GTEST_SKIP() << "no accelerated renderer offscreen";
    for (int i = 0; i < 6; ++i) {
        Place(i * 2);
        Renderer::SetQuadTrimming(false);
        h.Step();
        ASSERT_TRUE(reader->image);
        const RgbImage whole = *reader->image;
        Renderer::SetQuadTrimming(true);
        h.Step();
        int differ = 0, most = 0;
        for (std::size_t k = 0; k < whole.rgb.size(); ++k) {
            const int d = std::abs(int(whole.rgb[k]) - int(reader->image->rgb[k]));
            differ += d > 0;
            most = std::max(most, d);
        }
        // Triangles cut differently may round a rare pixel the other way: by one step at most.
        EXPECT_LE(most, 1) << "frame " << i;
        EXPECT_LE(differ, static_cast<int>(whole.rgb.size() / 1000)) << "frame " << i;
    }
    Renderer::Shutdown();
}

// What the window itself shows, read from its pixels on the display side.
RgbImage WindowPixels(SDL_Window* window) {
    RgbImage image;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return image;
    image.width = surface->w;
    image.height = surface->h;
    image.rgb.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 3);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGB24, image.rgb.data(), surface->w * 3);
    return image;
}

TEST_F(WindowRedrawTest, AWindowDrawnInMemoryShowsEveryFrameWhereverItChanged) {
    if (!Open(HostOptions::Drawing::Cpu)) GTEST_SKIP() << "no video driver";
    ASSERT_FALSE(Renderer::headless());
    ASSERT_EQ(Renderer::sdl(), nullptr);  // no SDL renderer: our own rasteriser fills the window
    EXPECT_EQ(Renderer::motionThreshold(), 1.0f);
    const std::uint64_t partial = Renderer::stats().partial;
    for (int i = 0; i < 12; ++i) {
        Place(i);
        h.Step();
        ASSERT_TRUE(reader->image);
        // Only the changed parts were copied, yet the window holds the whole frame as drawn.
        EXPECT_EQ(WindowPixels(host.window()).rgb, reader->image->rgb) << "frame " << i;
    }
    EXPECT_GE(Renderer::stats().partial - partial, 10u);
    // A frame that changes nothing is neither drawn nor shown.
    const Renderer::FrameStats before = Renderer::stats();
    h.Step();
    EXPECT_EQ(Renderer::stats().presented, before.presented);
    EXPECT_EQ(Renderer::stats().skipped, before.skipped + 1);

    // A window that lost what it showed (uncovered) gets the whole picture again, undrawn.
    SDL_Surface* surface = SDL_GetWindowSurface(host.window());
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(host.window());
    SDL_PushEvent(&exposed);
    host.PumpEvents();
    const Renderer::FrameStats beforeExpose = Renderer::stats();
    h.Step();
    EXPECT_EQ(Renderer::stats().drawn, beforeExpose.drawn);
    EXPECT_EQ(Renderer::stats().presented, beforeExpose.presented + 1);
    EXPECT_EQ(WindowPixels(host.window()).rgb, reader->image->rgb);

    // A resized window gets a whole frame at its new size: the game's portrait area of it, in
    // its middle, and the bars beside it in the frame's backdrop colour.
    SDL_SetWindowSize(host.window(), 240, 400);
    host.PumpEvents();
    Place(3);
    h.Step(2);
    ASSERT_TRUE(reader->image);
    const engine::PixelArea area = engine::FitPortrait(240, 400);
    ASSERT_GT(area.x, 0);
    EXPECT_EQ(reader->image->width, area.width);
    EXPECT_EQ(reader->image->height, area.height);
    const RgbImage window = WindowPixels(host.window());
    ASSERT_EQ(window.width, 240);
    ASSERT_EQ(window.height, 400);
    // The bars have the colour the frame is cleared to, the camera's background.
    ASSERT_NE(Camera::main(), nullptr);
    const Color bg = Camera::main()->backgroundColor;
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint8_t corner[3] = {channel(bg.x), channel(bg.y), channel(bg.z)};
    int wrongInside = 0, wrongBars = 0;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const std::uint8_t* got = window.rgb.data() + (static_cast<std::size_t>(y) * 240 + x) * 3;
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            const std::uint8_t* want =
                inside ? reader->image->rgb.data() +
                             (static_cast<std::size_t>(y - area.y) * area.width + static_cast<std::size_t>(x - area.x)) * 3
                       : corner;
            if (std::memcmp(got, want, 3) != 0) ++(inside ? wrongInside : wrongBars);
        }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongBars, 0);
    Renderer::Shutdown();
}

TEST(SoftwareWindow, AScaledBackdropIsDrawnWhole) {
    // The dummy video driver's window draws through SDL's software renderer.
    SceneHarness h;
    Host host;
    std::string error;
    if (!OpenWindowScene(h, host, error)) GTEST_SKIP() << "no video driver: " << error;
    // A picture in four quadrants reaching far beyond the window on every side.
    h.Build([&] {
        SpriteRenderer* s = World::Get().Create("backdrop")->AddComponent<SpriteRenderer>();
        s->sprite = WholeSprite(QuadrantTexture(672), {0.5f, 0.5f}, 60);
        s->sortingOrder = -10;
        s->transform().SetLocalScale({4.0f, 7.0f, 1});
    });
    FrameReader* reader = nullptr;
    h.Build([&] { reader = World::Get().Create("reader")->AddComponent<FrameReader>(); });
    reader->StartRoutine(reader->Read());
    h.Step(2);
    ASSERT_TRUE(reader->image);
    const RgbImage& f = *reader->image;
    int wrong = 0;
    for (int y = 4; y < f.height; y += 9)
        for (int x = 4; x < f.width; x += 9) {
            const bool top = y < f.height / 2, left = x < f.width / 2;
            if (std::abs(y - f.height / 2) < 4 || std::abs(x - f.width / 2) < 4) continue;  // the seams
            if (std::abs(x - f.width / 2) < 40 && std::abs(y - f.height / 2) < 40) continue;  // the red square
            wrong += RgbAt(f, x, y) != (top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
        }
    EXPECT_EQ(wrong, 0);
    Renderer::Shutdown();
}

// Bilinear alpha at (x, y) in texels, edges repeated, as a window samples.
float SampleAlpha(const Texture& t, float x, float y) {
    auto at = [&](int i, int j) {
        i = std::clamp(i, 0, t.width() - 1);
        j = std::clamp(j, 0, t.height() - 1);
        return static_cast<float>(t.pixels()[(static_cast<std::size_t>(j) * static_cast<std::size_t>(t.width()) +
                                              static_cast<std::size_t>(i)) * 4 + 3]);
    };
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(i), ay = fy - static_cast<float>(j);
    return (at(i, j) * (1 - ax) + at(i + 1, j) * ax) * (1 - ay) + (at(i, j + 1) * (1 - ax) + at(i + 1, j + 1) * ax) * ay;
}

TEST(TextureCoverage, EverySampleOutsideTheCoverageIsTransparent) {
    std::mt19937 random(7);
    struct Case {
        int w, h, dots;
    };
    for (const Case c : {Case{1, 1, 1}, Case{5, 3, 1}, Case{40, 20, 3}, Case{17, 64, 6}, Case{64, 64, 0}}) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h) * 4, 0);
        for (int d = 0; d < c.dots; ++d) {
            const int x = static_cast<int>(random() % static_cast<unsigned>(c.w));
            const int y = static_cast<int>(random() % static_cast<unsigned>(c.h));
            px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(c.w) + static_cast<std::size_t>(x)) * 4 + 3] = 1;
        }
        const auto tex = Texture::FromPixels(c.w, c.h, px);
        const Texture::Coverage& cover = tex->coverage();
        ASSERT_TRUE(cover.known);
        EXPECT_EQ(cover.empty, c.dots == 0);
        int outside = 0;
        for (float y = -1.0f; y <= static_cast<float>(c.h) + 1.0f; y += 0.125f)
            for (float x = -1.0f; x <= static_cast<float>(c.w) + 1.0f; x += 0.125f) {
                const bool in = !cover.empty && x >= cover.minX && x <= cover.maxX && y >= cover.minY &&
                                y <= cover.maxY && x + y >= cover.minSum && x + y <= cover.maxSum &&
                                x - y >= cover.minDiff && x - y <= cover.maxDiff;
                if (in || x < 0 || y < 0 || x > static_cast<float>(c.w) || y > static_cast<float>(c.h)) continue;
                ++outside;
                EXPECT_EQ(SampleAlpha(*tex, x, y), 0.0f) << c.w << "x" << c.h << " at " << x << ", " << y;
            }
        // A few scattered dots leave most of a larger texture outside.
        if (c.w * c.h >= 800 && c.dots <= 3) {
            EXPECT_GT(outside, c.w * c.h * 8);
        }
    }
}

}  // namespace
}  // namespace engine::testing
