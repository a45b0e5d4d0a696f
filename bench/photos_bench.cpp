// The photo paths at the largest screen we draw for, 1080 x 1920:
//  - BM_PhotoReadBack: what a shot costs the main thread at the end of its frame: the whole
//    frame read back and turned into the card's texture.
//  - BM_PhotoEncodeAndWrite: the PNG encoding and atomic write of that frame, which the capture
//    runs on a worker thread because it takes several frames' time.
//  - BM_GalleryOpen300: opening the gallery with 300 full-screen photos in the folder: the frame
//    in which it is built ("first_frame_ms"), the time until the photos on screen show their
//    small pictures ("pictures_ms"), the resident memory of the process then ("rss_mb"), and a
//    frame of the gallery while it scrolls from top to bottom ("scroll_frame_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/photos/gallery_builder.h"
#include "game/photos/photo_capture.h"
#include "game/photos/photo_files.h"
#include "game/photos/ui_gallery.h"
#include "game/scenes/scene_helpers.h"
#include "game/scenes/scenes.h"
#include "engine/scene/scene_manager.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace {
using namespace engine;

testing::HarnessOptions FullHd() {
    testing::HarnessOptions o;
    o.width = 1080;
    o.height = 1920;
    return o;
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The salon as the player sees it.
struct Salon {
    testing::SceneHarness harness{FullHd()};
    testing::OffscreenRenderer renderer;
    Salon() {
        tresselle::RegisterGameScenes();
        tresselle::CreatePersistentManagers();
        harness.LoadScene(tresselle::kGameplayScene);
        harness.Step(60);
    }
};

void BM_PhotoReadBack(benchmark::State& state) {
    Salon salon;
    for (auto _ : state) {
        auto image = Renderer::ReadPixels(0, 0, 1080, 1920);
        auto texture = tresselle::TextureOfImage(*image);
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK(BM_PhotoReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoEncodeAndWrite(benchmark::State& state) {
    Salon salon;
    const RgbImage frame = *Renderer::ReadPixels(0, 0, 1080, 1920);
    const std::string path = salon.harness.dataDir() + "/bench.png";
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto result = tresselle::WritePng(frame, path);
        if (!result.written) state.SkipWithError(result.error.c_str());
        bytes = std::filesystem::file_size(path);
    }
    state.counters["png_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PhotoEncodeAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GalleryOpen300(benchmark::State& state) {
    testing::SceneHarness harness(FullHd());
    testing::OffscreenRenderer renderer;
    // One salon photo at full size, copied 300 times.
    {
        tresselle::RegisterGameScenes();
        tresselle::CreatePersistentManagers();
        harness.LoadScene(tresselle::kGameplayScene);
        harness.Step(60);
        const RgbImage photo = *Renderer::ReadPixels(40, 560, 1000, 1180);
        std::filesystem::create_directories(tresselle::ScreenShotFolder());
        const std::string first = tresselle::ScreenShotPath(0);
        tresselle::WritePng(photo, first);
        for (int i = 1; i < 300; ++i) std::filesystem::copy_file(first, tresselle::ScreenShotPath(i));
        SceneManager::LoadScene(tresselle::kLoadingScene);
        harness.Step();
    }
    double firstFrame = 0, pictures = 0, rss = 0;
    for (auto _ : state) {
        SceneObject* panel = nullptr;
        harness.Build([&] {
            auto* ui = CreateCanvas("BenchMenu", 10);
            panel = tresselle::BuildGalleryPanel(ui->transform(), nullptr);
        });
        harness.Step();
        const auto t0 = std::chrono::steady_clock::now();
        panel->SetActive(true);
        harness.Step();
        const auto t1 = std::chrono::steady_clock::now();
        auto* gallery = panel->GetComponent<tresselle::UiGallery>();
        harness.Step();
        harness.StepUntil([&] { return gallery->thumbnailsSettled(); }, 30.0);
        const auto t2 = std::chrono::steady_clock::now();
        firstFrame = std::chrono::duration<double, std::milli>(t1 - t0).count();
        pictures = std::chrono::duration<double, std::milli>(t2 - t0).count();
        // The whole process with the on-screen pictures decoded (its salon scene was loaded
        // and left before, so the allocator's free pages hide a delta), and the pictures' own
        // share at most.
        rss = ResidentMb();
        state.counters["pictures_mb_max"] = gallery->loadedThumbnails() * gallery->thumbnailWidth *
                                            gallery->thumbnailHeight * 4.0 / (1024.0 * 1024.0);
        state.counters["entries"] = gallery->entryCount();
        state.counters["pictures_held"] = gallery->loadedThumbnails();
        World::Get().Destroy(&panel->transform().root().gameObject());
        harness.Step();
    }
    // A frame of the open gallery while it is being scrolled.
    {
        SceneObject* panel = nullptr;
        harness.Build([&] {
            auto* ui = CreateCanvas("BenchMenu", 10);
            panel = tresselle::BuildGalleryPanel(ui->transform(), nullptr);
        });
        harness.Step();
        panel->SetActive(true);
        harness.Step(3);
        auto* view = panel->GetComponentInChildren<ScrollView>();
        const auto t0 = std::chrono::steady_clock::now();
        constexpr int kFrames = 60;
        for (int i = 0; i < kFrames; ++i) {
            view->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / kFrames);
            harness.Step();
        }
        state.counters["scroll_frame_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
        World::Get().Destroy(&panel->transform().root().gameObject());
        harness.Step();
    }
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["pictures_ms"] = pictures;
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_GalleryOpen300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
