// The photo paths at the largest screen we draw for, 1080 x 1920:
//  - BM_PhotoReadBack: what a shot costs the main thread at the end of its frame: the whole
//    frame read back and turned into the card's texture.
//  - BM_PhotoEncodeAndWrite: the PNG encoding and atomic write of that frame, which the capture
//    runs on a worker thread because it takes several frames' time.
//  - BM_GalleryOpen300: opening the gallery with 300 full-screen photos in the folder: the frame
//    in which it is built ("first_frame_ms"), the time until the photos on screen show their
//    small pictures ("pictures_ms"), the resident memory of the process then ("rss_mb"), and a
//    frame of the gallery while it scrolls from top to bottom ("scroll_frame_ms").
//  - BM_GalleryHugePhoto/0 and /1: resident memory of the gallery with twelve ordinary photos,
//    and with an 8192 x 8192 picture among them (the largest a photo may be): the peak while the
//    gallery opens and decodes its small pictures ("peak_rss_mb", counted from a reset of the
//    peak just before), how far that is above the memory before it opened ("peak_growth_mb"),
//    and the resident memory once they are shown ("rss_mb").
//  - BM_ThumbnailOfHugePhoto: the small picture of that 8192 x 8192 photo alone: its time and
//    how far it raises the process's peak resident memory ("peak_growth_mb").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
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
#include "game/photos/thumbnail_loader.h"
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

// The process's peak resident memory since the last ResetPeakResident, in MB.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb / 1024.0;
}

// From here on the peak counts again from the memory resident now.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int kEmptyScene = 90;

// The gallery on a canvas of its own, built and not yet shown.
SceneObject* BuildClosedGallery(testing::SceneHarness& harness) {
    SceneObject* panel = nullptr;
    harness.Build([&] {
        auto* ui = CreateCanvas("BenchMenu", 10);
        panel = tresselle::BuildGalleryPanel(ui->transform(), nullptr);
    });
    harness.Step();
    return panel;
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
        // Out of the salon into an empty scene, which (unlike the loading screen) moves on to
        // nothing while the pictures are decoded.
        SceneManager::Register(kEmptyScene, "BenchEmpty", [] {});
        SceneManager::LoadScene(kEmptyScene);
        harness.Step();
    }
    double firstFrame = 0, pictures = 0, rss = 0;
    for (auto _ : state) {
        SceneObject* panel = BuildClosedGallery(harness);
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
        SceneObject* panel = BuildClosedGallery(harness);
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

// A photo of `width` x `height`: soft colour bands with a little grain, so that it compresses
// like a real picture rather than to nothing.
void WriteTestPhoto(int width, int height, const std::string& path) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint32_t grain = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int g = static_cast<int>(grain >> 30);
            std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(x)) * 3];
            p[0] = static_cast<std::uint8_t>((x * 255 / width + g) & 0xff);
            p[1] = static_cast<std::uint8_t>((y * 255 / height + g) & 0xff);
            p[2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 96 + g) & 0xff);
        }
    const auto result = tresselle::WritePng(image, path);
    if (!result.written) throw std::runtime_error("cannot write the test photo: " + result.error);
}

constexpr int kHugeSide = 8192;

// The 8192 x 8192 photo, made once per run (it takes a few seconds to encode) in a scratch
// folder removed at the end.
const std::string& HugePhoto() {
    struct Scratch {
        std::string folder, file;
        Scratch() {
            folder = (std::filesystem::temp_directory_path() / "tresselle-huge-photo-XXXXXX").string();
            if (!::mkdtemp(folder.data())) throw std::runtime_error("no scratch folder");
            file = folder + "/huge.png";
            WriteTestPhoto(kHugeSide, kHugeSide, file);
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    };
    static const Scratch scratch;
    return scratch.file;
}

void BM_GalleryHugePhoto(benchmark::State& state) {
    const bool huge = state.range(0) != 0;
    if (huge) HugePhoto();
    testing::SceneHarness harness(FullHd());
    testing::OffscreenRenderer renderer;
    // The art only: no scene, so that nothing but the gallery is in memory.
    tresselle::RegisterGameScenes();
    std::filesystem::create_directories(tresselle::ScreenShotFolder());
    // The big one first, so that it is among the pictures on screen when the gallery opens.
    int n = 0;
    if (huge) std::filesystem::copy_file(HugePhoto(), tresselle::ScreenShotPath(n++));
    WriteTestPhoto(1000, 1180, tresselle::ScreenShotPath(n++));
    while (n < 12 + (huge ? 1 : 0)) {
        std::filesystem::copy_file(tresselle::ScreenShotPath(huge ? 1 : 0), tresselle::ScreenShotPath(n));
        ++n;
    }
    double peak = 0, growth = 0, rss = 0;
    for (auto _ : state) {
        SceneObject* panel = BuildClosedGallery(harness);
        ResetPeakResident();
        const double closed = ResidentMb();
        panel->SetActive(true);
        harness.Step();
        auto* gallery = panel->GetComponent<tresselle::UiGallery>();
        harness.Step();
        // Frames are cheap here and the big decode is not: bounded by the clock, not by frames.
        const auto t0 = std::chrono::steady_clock::now();
        while (!gallery->thumbnailsSettled() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
            harness.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!gallery->thumbnailsSettled()) state.SkipWithError("the small pictures were not all decoded");
        peak = std::max(peak, PeakResidentMb());
        growth = std::max(growth, PeakResidentMb() - closed);
        rss = ResidentMb();
        state.counters["pictures_held"] = gallery->loadedThumbnails();
        World::Get().Destroy(&panel->transform().root().gameObject());
        harness.Step();
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_growth_mb"] = growth;
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_GalleryHugePhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ThumbnailOfHugePhoto(benchmark::State& state) {
    const std::string& path = HugePhoto();
    double growth = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const double before = ResidentMb();
        std::string why;
        auto small = tresselle::DecodeThumbnail(path, 420, 496, &why);
        if (!small) {
            state.SkipWithError(("the huge photo was not decoded: " + why).c_str());
            break;
        }
        benchmark::DoNotOptimize(small);
        growth = std::max(growth, PeakResidentMb() - before);
    }
    state.counters["peak_growth_mb"] = growth;
}
BENCHMARK(BM_ThumbnailOfHugePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
