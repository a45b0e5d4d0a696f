// A full frame drawn offscreen by our rasteriser (raster.h), at the default 540 x 960 screen:
// collect, sort and draw the world sprites (and, as the toolkit grows, the UI), then present.
// "cpu_ms_per_frame" (every thread) and "ms_per_frame" (wall time) are the figures to watch;
// "allocs_per_frame" counts heap allocations (every thread), none in a steady frame.
// The capture benchmark is the photo path: read a framed rectangle back and encode it as PNG.
//
// To add more kinds of content, give RenderBenchScene another Add... function and call it from
// the benchmark that should include it; the scene is built once and every iteration is one
// frame of the real frame loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "alloc_count.h"
#include "cpu_time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/resources.h"
#include "support/harness.h"
#include "support/render_harness.h"
#include "ui_screen.h"

namespace {
using namespace engine;

// A strand-like sprite: the game's own hair art when the asset folder has it, else a drawn
// stand-in of the same kind (a long, soft-edged, partly transparent shape).
SpritePtr StrandSprite() {
    if (auto art = Resources::Load<Sprite>("art/character0/hair/defaultHair")) return art;
    const int w = 48, h = 256;
    std::vector<std::uint8_t> px;
    px.reserve(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::fabs((static_cast<float>(x) + 0.5f) / w * 2.0f - 1.0f);
            const auto a = static_cast<std::uint8_t>(d < 0.8f ? 255 : d < 1.0f ? (1.0f - d) * 5.0f * 255.0f : 0);
            px.insert(px.end(), {200, 150, 90, a});
        }
    auto tex = Texture::FromPixels(w, h, std::move(px));
    return Sprite::Create(tex, {0, 0, w, h}, {0.5f, 0.0f}, 192);
}

struct RenderBenchScene {
    testing::SceneHarness harness;
    testing::OffscreenRenderer renderer;
    SceneObject* root = nullptr;

    RenderBenchScene() {
        harness.Build([&] {
            SceneObject* cam = World::Get().Create("Main Camera");
            cam->transform().SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            root = World::Get().Create("Character");
        });
    }

    // One frame in which every strand moves (the head sways a little), so that the whole frame
    // is drawn: a still frame is not drawn again.
    void Sway() {
        ++frame;
        root->transform().SetLocalEulerAngles({0, 0, 0.05f * static_cast<float>(frame % 40)});
        harness.Step();
    }
    int frame = 0;

    // World sprites fanned over the head like strands: rotated, scaled, tinted, with a spread
    // of sorting orders and depths so that the sort has work to do.
    void AddSprites(int count) {
        const SpritePtr sprite = StrandSprite();
        harness.Build([&] {
            for (int i = 0; i < count; ++i) {
                SceneObject* o = World::Get().Create("strand", &root->transform());
                const float t = static_cast<float>(i) / static_cast<float>(std::max(1, count));
                o->transform().SetLocalPosition({std::sin(t * 6.283f) * 2.0f, 1.5f + std::cos(t * 6.283f), 0.01f * (i % 7)});
                o->transform().SetLocalEulerAngles({0, 0, 120.0f + 120.0f * t});
                o->transform().SetLocalScale({1.0f, 0.6f + 0.8f * t, 1});
                auto* sr = o->AddComponent<SpriteRenderer>();
                sr->sprite = sprite;
                sr->sortingOrder = i % 40;
                sr->color = {1.0f, 0.85f + 0.15f * t, 0.8f, 1.0f};
            }
        });
    }
};

void BM_RenderFrame(benchmark::State& state) {
    RenderBenchScene scene;
    if (!scene.renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    scene.AddSprites(static_cast<int>(state.range(0)));
    scene.harness.Step();  // textures uploaded before timing
    const double cpu0 = bench::ProcessCpuSeconds();
    const auto allocs0 = bench::allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene.Sway();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["cpu_ms_per_frame"] = (bench::ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocs0) / frames;
    state.counters["items"] = static_cast<double>(Renderer::lastDrawList().items().size());
}
BENCHMARK(BM_RenderFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The salon's worst case on screen: 500 strand sprites under a canvas of 50 UI elements.
void BM_RenderFrameWithUi(benchmark::State& state) {
    RenderBenchScene scene;
    if (!scene.renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    scene.AddSprites(500);
    scene.harness.Build([] { bench::BuildScreen(); });
    scene.harness.Step();
    const double cpu0 = bench::ProcessCpuSeconds();
    const auto allocs0 = bench::allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene.Sway();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["cpu_ms_per_frame"] = (bench::ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocs0) / frames;
    state.counters["items"] = static_cast<double>(Renderer::lastDrawList().items().size());
}
BENCHMARK(BM_RenderFrameWithUi)->Unit(benchmark::kMillisecond)->UseRealTime();

// A solid sprite of w x h pixels, drawn at one frame pixel per texel (the camera shows 960 rows
// of 10 units): a soft-edged oval when `oval`, else a vertical gradient.
SpritePtr SolidSprite(int w, int h, bool oval, std::array<std::uint8_t, 3> rgb) {
    std::vector<std::uint8_t> px;
    px.reserve(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / w * 2.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / h * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const auto a = static_cast<std::uint8_t>(!oval || d < 0.9f ? 255 : d < 1.0f ? (1.0f - d) * 10.0f * 255.0f : 0);
            const auto shade = static_cast<std::uint8_t>(160 + 90 * y / std::max(1, h - 1));
            px.insert(px.end(), {static_cast<std::uint8_t>(rgb[0] * shade / 255), static_cast<std::uint8_t>(rgb[1] * shade / 255),
                                 static_cast<std::uint8_t>(rgb[2] * shade / 255), a});
        }
    return Sprite::Create(Texture::FromPixels(w, h, std::move(px)), {0, 0, w, h}, {0.5f, 0.5f}, 96.0f);
}

// A frame in which only part of the picture changes over a still full-screen backdrop, as in the
// salon: a figure of a body and 80 strands swaying in a box of about 300 x 700 pixels (arg 0, the
// idle character), or one button-sized sprite pulsing in about 100 x 100 pixels (arg 1). Only the
// changed box is drawn again, by as many of the rasteriser's workers as its pixels need.
void BM_RenderPartialFrame(benchmark::State& state) {
    const bool small = state.range(0) != 0;
    RenderBenchScene scene;
    if (!scene.renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    SceneObject* moving = nullptr;
    scene.harness.Build([&] {
        auto add = [](const char* name, Transform* parent, SpritePtr sprite, Vec3 at, float angle, int order) {
            SceneObject* o = World::Get().Create(name, parent);
            o->transform().SetLocalPosition(at);
            o->transform().SetLocalEulerAngles({0, 0, angle});
            auto* sr = o->AddComponent<SpriteRenderer>();
            sr->sprite = std::move(sprite);
            sr->sortingOrder = order;
            return o;
        };
        add("backdrop", nullptr, SolidSprite(540, 960, false, {120, 170, 230}), {0, 0, 0}, 0, -10);
        if (small) {
            moving = add("button", nullptr, SolidSprite(88, 88, true, {250, 200, 80}), {1.6f, -3.6f, 0}, 0, 5);
            return;
        }
        moving = scene.root;
        moving->transform().SetLocalPosition({0, -0.3f, 0});
        add("body", &moving->transform(), SolidSprite(240, 620, true, {240, 190, 160}), {0, -0.4f, 0}, 0, 0);
        // Half the strands behind the body, half in front, as hair falls.
        const SpritePtr strand = StrandSprite();
        for (int i = 0; i < 80; ++i) {
            const float t = static_cast<float>(i % 40) / 39.0f;
            SceneObject* o = add("strand", &moving->transform(), strand,
                                 {-1.25f + 2.5f * t, 2.0f - 0.6f * std::fabs(t - 0.5f), 0}, -14.0f + 28.0f * t,
                                 i < 40 ? -1 - i % 3 : 1 + i % 3);
            o->transform().SetLocalScale({0.7f, 0.8f, 1});
        }
    });
    scene.harness.Step();
    scene.harness.Step();  // the still backdrop kept as the static layer
    const auto partial0 = Renderer::stats().partial;
    const double cpu0 = bench::ProcessCpuSeconds();
    const auto allocs0 = bench::allocations.load();
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const float phase = static_cast<float>(frame % 40) / 40.0f;
        if (small)
            moving->transform().SetLocalScale({1.0f + 0.06f * phase, 1.0f + 0.06f * phase, 1});
        else
            moving->transform().SetLocalEulerAngles({0, 0, 1.5f * phase});
        scene.harness.Step();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["cpu_ms_per_frame"] = (bench::ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocs0) / frames;
    state.counters["partial_per_frame"] = static_cast<double>(Renderer::stats().partial - partial0) / frames;
    state.SetLabel(small ? "button pulse" : "character sway");
}
BENCHMARK(BM_RenderPartialFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureAndEncode(benchmark::State& state) {
    RenderBenchScene scene;
    if (!scene.renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    scene.AddSprites(500);
    scene.harness.Step();
    for (auto _ : state) {
        // The framed part of the salon a photo takes: most of the screen.
        auto image = Renderer::ReadPixels(40.5f, 160.5f, 460.7f, 640.2f);
        auto png = EncodePng(*image);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_CaptureAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
