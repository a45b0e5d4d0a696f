// One salon frame of game logic (no drawing) while a hair tool is dragged back and forth across
// the head, for every hair tool and every character, with her strands and with four times as many.
// The frame must stay far inside a 60 fps budget on a phone several times slower than a desktop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "alloc_count.h"
#include "cpu_time.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/content/character_content.h"
#include "game/content/character_description.h"
#include "game/character/ui_gameplay.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/tools/hair_controller.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace {
using namespace tresselle;
using Tool = HairController::Tool;

// Character c with four times her strands is registered as character kCrowded + c.
constexpr int kCrowded = 90;

// A character with every strand repeated four times, slightly spread, so the frame cost of a
// much fuller head can be seen.
void RegisterCrowdedCharacter(int character) {
    static std::set<int> done;
    if (!done.insert(character).second) return;
    auto base = LoadCharacterDescription(character);
    if (!base) return;
    auto d = std::make_shared<CharacterDescription>(*base);
    d->id = kCrowded + character;
    d->strands.clear();
    int id = 0;
    for (int copy = 0; copy < 4; ++copy)
        for (StrandLayout s : base->strands) {
            s.hairId = id++;
            s.position.x += 0.04f * static_cast<float>(copy) - 0.06f;
            s.angle += 2.0f * static_cast<float>(copy) - 3.0f;
            d->strands.push_back(s);
        }
    RegisterCharacter(d);
}

void BM_SalonFrameWhileDragging(benchmark::State& state) {
    const Tool tool = static_cast<Tool>(state.range(0));
    const int base = static_cast<int>(state.range(2));
    const int character = state.range(1) == 4 ? kCrowded + base : base;
    engine::testing::SceneHarness h;
    engine::Log::SetEnabled(false);
    Config().debugLog = false;
    RegisterGameScenes();
    RegisterCrowdedCharacter(base);
    h.Build([] { CreatePersistentManagers(); });
    if (!GameManager::instance || !GameManager::instance->LoadCharacterRecord(character)) {
        state.SkipWithError("no character");
        return;
    }
    h.LoadScene(kGameplayScene);
    h.Advance(2.5);  // the walk-in
    HairController::instance->SetCurrentTool(tool);
    h.PressWorld({-1.4f, 2.6f});
    h.Step();
    double t = 0;
    for (auto _ : state) {
        // A finger sweeping across the head and up and down over the hair.
        t += h.frameTime();
        h.MoveWorld({1.4f * static_cast<float>(std::sin(t * 2.1)), 2.0f + 1.6f * static_cast<float>(std::sin(t * 0.9))});
        h.Step();
    }
    h.Release();
    h.Step();
    state.counters["strands"] = static_cast<double>(HairController::instance->AllHair.size());
    state.SetLabel("character " + std::to_string(base) + " " + std::string(HairController::ToolName(tool)) +
                   (character == base ? " x1" : " x4"));
}

void Tools(benchmark::internal::Benchmark* b) {
    const Tool tools[] = {Tool::Shampoo, Tool::HairDrier, Tool::Towel,     Tool::Scissor,   Tool::Comb,
                          Tool::HairGenerator, Tool::Trimmer, Tool::HairStraightner, Tool::HairCurler,
                          Tool::ExtraHairCurler, Tool::BraidHair, Tool::HairColor};
    // The characters the game ships (their ids are their folders under the assets).
    for (int character : {0, 1, 2, 3})
        for (int strands : {1, 4})
            for (Tool t : tools) b->Args({static_cast<int>(t), strands, character});
}
BENCHMARK(BM_SalonFrameWhileDragging)->Apply(Tools)->Unit(benchmark::kMicrosecond);


// The game's managers with character 0 loaded, as the game starts; false (and the benchmark
// skipped) when the character cannot be loaded.
bool StartWithCharacter(benchmark::State& state, engine::testing::SceneHarness& h) {
    engine::Log::SetEnabled(false);
    Config().debugLog = false;
    RegisterGameScenes();
    h.Build([] { CreatePersistentManagers(); });
    if (!GameManager::instance || !GameManager::instance->LoadCharacterRecord(0)) {
        state.SkipWithError("no character");
        return false;
    }
    return true;
}

// A whole salon frame drawn offscreen at 540 x 960, as every replay and screen test draws it,
// idle and while the comb is dragged. "cpu_ms_per_frame" counts the CPU of every thread of the
// process (the rasteriser shares a frame out over several), "ms_per_frame" the wall time,
// "allocs_per_frame" the heap allocations of every thread.
void BM_SalonFrameDrawn(benchmark::State& state) {
    const bool dragging = state.range(0) != 0;
    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    if (!renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    if (!StartWithCharacter(state, h)) return;
    h.LoadScene(kGameplayScene);
    h.Advance(2.5);  // the walk-in
    if (dragging) {
        HairController::instance->SetCurrentTool(Tool::Comb);
        h.PressWorld({-1.4f, 2.6f});
        h.Step();
    }
    double t = 0;
    const double cpu0 = engine::bench::ProcessCpuSeconds();
    const auto allocs0 = engine::bench::allocations.load();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += h.frameTime();
        if (dragging)
            h.MoveWorld({1.4f * static_cast<float>(std::sin(t * 2.1)), 2.0f + 1.6f * static_cast<float>(std::sin(t * 0.9))});
        h.Step();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms_per_frame"] = (engine::bench::ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(engine::bench::allocations.load() - allocs0) / frames;
    state.counters["ms_per_frame"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count() / frames;
    if (dragging) h.Release();
    h.Step();
    state.SetLabel(dragging ? "comb dragged" : "idle");
}
BENCHMARK(BM_SalonFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole salon screen busy at once: the hair-colour prop chosen and idling, its picker open,
// the lipstick list open, the perfume and colour bursts playing over and over, and the colour
// tool dragged over the hair. Logic only (arg 0) and drawn offscreen at 540 x 960 (arg 1).
void BM_SalonScreenBusy(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    engine::testing::SceneHarness h;
    std::unique_ptr<engine::testing::OffscreenRenderer> renderer;
    if (drawn) {
        renderer = std::make_unique<engine::testing::OffscreenRenderer>();
        if (!renderer->ok()) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
    }
    if (!StartWithCharacter(state, h)) return;
    h.LoadScene(kGameplayScene);
    h.Advance(2.5);
    UiGameplay* ui = engine::World::Get().FindObjectOfType<UiGameplay>();
    if (!ui) {
        state.SkipWithError("no salon screen");
        return;
    }
    ui->OnHairColorButtonClick();
    ui->itemScrollView[UiGameplay::kLipstickList]->SetActive(true);
    for (auto* e : ui->perfumeParicles) e->looping = true;
    for (auto* e : ui->hairColorParicles) e->looping = true;
    for (auto* e : ui->perfumeParicles) e->Play();
    for (auto* e : ui->hairColorParicles) e->Play();
    h.PressWorld({-1.4f, 2.6f});
    h.Step();
    double t = 0;
    const double cpu0 = engine::bench::ProcessCpuSeconds();
    for (auto _ : state) {
        t += h.frameTime();
        h.MoveWorld({1.4f * static_cast<float>(std::sin(t * 2.1)), 2.0f + 1.6f * static_cast<float>(std::sin(t * 0.9))});
        h.Step();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms_per_frame"] = (engine::bench::ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    h.Release();
    h.Step();
    state.SetLabel(drawn ? "drawn" : "logic");
}
BENCHMARK(BM_SalonScreenBusy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The game thread's own cost of a frame in which nothing is touched, on the start screen (arg 1)
// and in the salon (arg 2): logic, layout and gathering what to draw, with the offscreen renderer
// deciding, as a window does (half a pixel of motion), whether the picture is the one already
// shown. The CPU column is this thread, with its share of the frames that were redrawn
// ("drawn_per_frame"); "steady_us" is this thread's CPU in the frames that were not redrawn, the
// game's own cost; "allocs_per_frame" counts heap allocations of every thread.
void BM_SteadyFrame(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    if (!renderer.ok()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    if (!StartWithCharacter(state, h)) return;
    engine::Renderer::SetMotionThreshold(0.5f);
    h.LoadScene(scene);
    h.Advance(4.0);  // the walk-in and any opening animation
    const auto drawn0 = engine::Renderer::stats().drawn;
    const auto allocs0 = engine::bench::allocations.load();
    double steadySeconds = 0;
    int steadyFrames = 0;
    for (auto _ : state) {
        const auto drawnBefore = engine::Renderer::stats().drawn;
        const double cpu = engine::ThreadCpuSeconds();
        h.Step();
        if (engine::Renderer::stats().drawn == drawnBefore) {
            steadySeconds += engine::ThreadCpuSeconds() - cpu;
            ++steadyFrames;
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["steady_us"] = steadySeconds * 1e6 / std::max(1, steadyFrames);
    state.counters["allocs_per_frame"] = static_cast<double>(engine::bench::allocations.load() - allocs0) / frames;
    state.counters["drawn_per_frame"] = static_cast<double>(engine::Renderer::stats().drawn - drawn0) / frames;
    state.counters["items"] = static_cast<double>(engine::Renderer::lastDrawList().items().size());
    state.SetLabel(scene == kGameplayScene ? "salon" : "start screen");
}
BENCHMARK(BM_SteadyFrame)->Arg(kMenuScene)->Arg(kGameplayScene)->Unit(benchmark::kMicrosecond);

}  // namespace
