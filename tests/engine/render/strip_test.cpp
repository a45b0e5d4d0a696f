// Strips (bands of quads along a line) and sprites drawn bent along a line: their geometry, the
// same pixels as the straight sprite when the line is straight, and the same picture from the
// window's renderer as from our own rasteriser.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render_fixture.h"

namespace engine::testing {
namespace {

TEST(DrawStrip, PointsBecomeQuadsWithVAlongAndUAcross) {
    DrawList list;
    const StripPoint pts[3] = {{{0, 0}, {2, 0}, 1.0f}, {{0, 1}, {2, 1}, 0.6f}, {{1, 3}, {3, 2}, 0.0f}};
    list.SubmitStrip(DrawSpace::World, 2, 7, 0.5f, nullptr, pts, 3, 0.25f, 0.75f, Color(1, 0, 0, 1));
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& item = list.items()[0];
    EXPECT_EQ(item.sortingLayer, 2);
    EXPECT_EQ(item.sortingOrder, 7);
    EXPECT_EQ(item.depth, 0.5f);
    ASSERT_EQ(item.vertices.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const DrawVertex& l = item.vertices[static_cast<std::size_t>(2 * i)];
        const DrawVertex& r = item.vertices[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ(l.position, pts[i].left);
        EXPECT_EQ(r.position, pts[i].right);
        EXPECT_EQ(l.uv, Vec2(0.25f, pts[i].v));
        EXPECT_EQ(r.uv, Vec2(0.75f, pts[i].v));
    }
    EXPECT_EQ(item.indices, (std::vector<int>{0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2}));

    // Too few points draw nothing.
    DrawList none;
    none.SubmitStrip(DrawSpace::World, 0, 0, 0, nullptr, pts, 1, 0, 1, Color(1));
    none.SubmitStrip(DrawSpace::World, 0, 0, 0, nullptr, nullptr, 3, 0, 1, Color(1));
    EXPECT_TRUE(none.items().empty());
}

// A tall texture whose rows and columns can be told apart: red grows to the right, green upwards.
std::shared_ptr<Texture> GradientTexture(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(255 * x / (w - 1)),
                                 static_cast<std::uint8_t>(255 * (h - 1 - y) / (h - 1)), 90, 255});
    return Texture::FromPixels(w, h, std::move(px));
}

int MostDifferent(const RgbImage& a, const RgbImage& b, int* differing = nullptr) {
    int most = 0, differ = 0;
    for (std::size_t k = 0; k < a.rgb.size() && k < b.rgb.size(); ++k) {
        const int d = std::abs(int(a.rgb[k]) - int(b.rgb[k]));
        differ += d > 1;
        most = std::max(most, d);
    }
    if (differing) *differing = differ;
    return most;
}

class BentSpriteTest : public RenderTest {
protected:
    RgbImage Frame() {
        h.Step();
        return r.Frame();
    }
};

TEST_F(BentSpriteTest, AStraightLineDrawsTheStraightSpriteAndTheRecordOfTheSpriteStays) {
    const SpritePtr art = WholeSprite(GradientTexture(20, 80), {0.5f, 0.0f}, 40);
    SpriteRenderer* s = AddSprite("s", art, {-0.3f, -1.0f, 0});
    s->transform().SetLocalEulerAngles({0, 0, 35});
    s->transform().SetLocalScale({1.2f, 0.9f, 1});
    const RgbImage straight = Frame();
    const Bounds box = s->bounds();
    // The straight axis from the art's bottom edge to its top, in six pieces.
    std::array<Vec3, 4> c;
    ASSERT_TRUE(s->WorldCorners(c));
    const Vec2 bottom = (Vec2(c[0]) + Vec2(c[1])) * 0.5f, top = (Vec2(c[2]) + Vec2(c[3])) * 0.5f;
    for (int i = 0; i <= 6; ++i) s->spine.push_back(bottom + (top - bottom) * (static_cast<float>(i) / 6.0f));
    const RgbImage bent = Frame();
    // The same pixels but for a rare one on an edge, where the band's edges, worked out another
    // way, fall a rounding away from the sprite's.
    int differing = 0;
    MostDifferent(straight, bent, &differing);
    EXPECT_LE(differing, static_cast<int>(straight.rgb.size() / 1000));
    EXPECT_EQ(s->bounds().center, box.center);
    EXPECT_EQ(s->bounds().extents, box.extents);
}

TEST_F(BentSpriteTest, TheArtFollowsACurvedLineBottomRowFirst) {
    const SpritePtr art = WholeSprite(GradientTexture(16, 64), {0.5f, 0.0f}, 40);
    SpriteRenderer* s = AddSprite("s", art, {0, 0, 0});
    // A quarter circle from straight up to pointing right, radius 1.5.
    for (int i = 0; i <= 12; ++i) {
        const float a = 1.5707964f * static_cast<float>(i) / 12.0f;
        s->spine.push_back(Vec2(-1.5f + 1.5f * std::cos(a), 1.5f * std::sin(a)) + Vec2(0, -1));
    }
    s->shade = Color(0.5f, 1, 1, 1);
    h.Step();
    const auto at = [&](Vec2 w) { return r.PixelAtWorld(w); };
    // Near the start: the bottom rows (little green); near the end the top rows (much green),
    // now lying on their side at the right; red halved by the shade.
    const Rgb start = at(Vec2(0, -0.9f)), end = at(Vec2(-1.4f, 0.5f));
    EXPECT_LT(start.g, 40);
    EXPECT_GT(end.g, 200);
    EXPECT_LT(start.r, 90);
    // Where the straight sprite would stand, above its middle, there is nothing now.
    EXPECT_EQ(at(Vec2(0, 0.4f)), kBlack);
}

// The same bent sprites through the window's accelerated renderer and through our rasteriser.
struct WindowFrame {
    std::optional<RgbImage> image;
    bool opened = false;
};

WindowFrame DrawBentInWindow(HostOptions::Drawing drawing, bool accelerated) {
    WindowFrame out;
    SceneHarness h;
    Host host;
    std::string error;
    if (accelerated) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool opened = OpenWindowScene(h, host, error, drawing);
    if (accelerated) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!opened) return out;
    if (accelerated) {
        SDL_RendererInfo info{};
        if (!Renderer::sdl() || SDL_GetRendererInfo(Renderer::sdl(), &info) != 0 ||
            std::string(info.name ? info.name : "") == "software") {
            Renderer::Shutdown();
            return out;
        }
    }
    out.opened = true;
    const SpritePtr art = WholeSprite(GradientTexture(24, 96), {0.5f, 0.0f}, 30);
    h.Build([&] {
        for (int k = 0; k < 4; ++k) {
            SceneObject* o = World::Get().Create("band" + std::to_string(k));
            SpriteRenderer* s = o->AddComponent<SpriteRenderer>();
            s->sprite = art;
            s->sortingOrder = 1 + k;
            s->color = Color(1, 1, 1, k % 2 ? 0.7f : 1.0f);
            // Arcs bending each its own way, crossing one another.
            const Vec2 root(-1.6f + 1.1f * static_cast<float>(k), -2.5f + 0.4f * static_cast<float>(k));
            float angle = 0.2f * static_cast<float>(k);
            Vec2 p = root;
            s->spine.push_back(p);
            for (int i = 0; i < 10; ++i) {
                angle += (k % 2 ? -0.17f : 0.21f);
                p += Vec2(-std::sin(angle), std::cos(angle)) * 0.33f;
                s->spine.push_back(p);
            }
        }
    });
    const auto hook = World::Get().AddHook(World::Phase::Render, [&] {
        out.image = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    });
    h.Step(2);
    World::Get().RemoveHook(hook);
    Renderer::Shutdown();
    return out;
}

TEST(BentSpriteWindow, TheWindowsRendererAndOurRasteriserDrawTheSameStrips) {
    const WindowFrame gpu = DrawBentInWindow(HostOptions::Drawing::Gpu, true);
    if (!gpu.opened) GTEST_SKIP() << "no accelerated renderer offscreen";
    const WindowFrame cpu = DrawBentInWindow(HostOptions::Drawing::Cpu, false);
    ASSERT_TRUE(cpu.opened);
    ASSERT_TRUE(gpu.image && cpu.image);
    ASSERT_EQ(gpu.image->width, cpu.image->width);
    ASSERT_EQ(gpu.image->height, cpu.image->height);
    int differing = 0;
    const int most = MostDifferent(*gpu.image, *cpu.image, &differing);
    // Both sample and blend alike; only a rare pixel on an edge, whose centre the two cover at
    // different sub-pixel precision, may come out otherwise.
    EXPECT_LE(differing, static_cast<int>(gpu.image->rgb.size() / 1000)) << "most " << most;
    // And there was something to compare: the bands cover a good part of the window.
    int covered = 0;
    for (int y = 0; y < cpu.image->height; ++y)
        for (int x = 0; x < cpu.image->width; ++x) covered += RgbAt(*cpu.image, x, y) != kBlue;
    EXPECT_GT(covered, cpu.image->width * cpu.image->height / 20);
}

}  // namespace
}  // namespace engine::testing
