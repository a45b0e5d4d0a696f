// What a screen of user interface costs: a canvas of 50 elements (a tool bar of buttons with
// icons in a scrolling grid, panels and labels) laid out, hit-tested and drawn offscreen.
#include <benchmark/benchmark.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "support/harness.h"
#include "support/render_harness.h"
#include "ui_screen.h"

namespace {
using namespace engine;
using bench::BuildScreen;
using bench::kMid;

void BM_UiFrameOffscreen(benchmark::State& state) {
    testing::SceneHarness h;
    testing::OffscreenRenderer r;
    if (!r.ok()) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    Canvas* canvas = nullptr;
    h.Build([&] { canvas = BuildScreen(); });
    h.Step();
    canvas->Rebuild();
    state.counters["graphics"] = static_cast<double>(canvas->entries().size());
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_UiFrameOffscreen)->Unit(benchmark::kMicrosecond);

void BM_CanvasLayoutAndCollect(benchmark::State& state) {
    testing::SceneHarness h;
    Canvas* canvas = nullptr;
    h.Build([&] { canvas = BuildScreen(); });
    h.Step();
    for (auto _ : state) {
        canvas->Rebuild();
        benchmark::DoNotOptimize(canvas->entries().data());
    }
}
BENCHMARK(BM_CanvasLayoutAndCollect)->Unit(benchmark::kMicrosecond);

// The worst case for a press: a point that misses every graphic but the background.
void BM_RaycastThroughTheScreen(benchmark::State& state) {
    testing::SceneHarness h;
    Canvas* canvas = nullptr;
    h.Build([&] { canvas = BuildScreen(); });
    h.Step();
    canvas->Rebuild();
    const Vec2 point = h.UiToScreen({540, 1100});
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Raycast(point));
}
BENCHMARK(BM_RaycastThroughTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
