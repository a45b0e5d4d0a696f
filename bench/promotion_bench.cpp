// The promotion picture at every launch after the first: a 4096 x 4096 PNG in the picture cache
// (the largest side the game accepts), read back as a launch reads it, from the persistent
// managers' creation until the picture is in:
//  - "longest_frame_ms": the longest frame of the main thread meanwhile (what the child sees as
//    a stall; the decoding must not be on it);
//  - "kept_mb": the memory the loaded picture keeps for the rest of the run;
//  - "rss_growth_mb": how much the process's resident memory grew from before the load to after.
// Goals: longest_frame_ms under 50, kept_mb at most 4 (the picture at the size it is shown).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/background_work.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "game/ads/ad_in_house.h"
#include "game/core/data_helper.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "support/harness.h"

namespace {
using namespace engine;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A picture as promotion art is: soft colour fields, which PNG keeps well under the size cap.
std::vector<std::uint8_t> BigPromotionPng(int side) {
    RgbImage image;
    image.width = image.height = side;
    image.rgb.resize(static_cast<std::size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * side + x) * 3];
            p[0] = static_cast<std::uint8_t>(x / 64 * 4);
            p[1] = static_cast<std::uint8_t>(y / 64 * 4);
            p[2] = static_cast<std::uint8_t>(((x / 256) + (y / 256)) % 2 ? 220 : 90);
        }
    return EncodePng(image);
}

void BM_PromotionPictureAtLaunch(benchmark::State& state) {
    const std::vector<std::uint8_t> png = BigPromotionPng(4096);
    double longest = 0, kept = 0, growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::SceneHarness h;
        tresselle::GameData record;
        record.timesPlayed = 1;  // odd: the stored promotion is used, nothing is fetched
        record.inHouseAdNumber = 12;
        record.inHouseFileId = "X";
        record.inHouseAdURL = "https://example.org/x";
        tresselle::DataHelper::Save(record);
        WriteFileAtomic(h.dataDir() + "/X.png", png);
        tresselle::GameManager::gameLoadTimes = 0;
        tresselle::Config().ads.promotionUrl = "http://127.0.0.1:9/f/";
        const double before = ResidentMb();
        state.ResumeTiming();

        longest = 0;
        h.Build([] { tresselle::CreatePersistentManagers(); });
        tresselle::AdInHouse* promotion = World::Get().FindObjectOfType<tresselle::AdInHouse>();
        // Frames as the windowed game runs them: one every 1/60 s, never waiting for other
        // threads' work (the test harness's Step would).
        for (int frame = 0; frame < 600 && promotion && !promotion->adImage; ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            Input::BeginFrame();
            World::Get().Frame(1.0 / 60.0);
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        }
        BackgroundWork::WaitIdle(std::chrono::seconds(10));
        if (!promotion || !promotion->adImage) {
            state.SkipWithError("the promotion picture did not load");
            break;
        }
        kept = static_cast<double>(promotion->adImage->pixels().size()) / (1024.0 * 1024.0);
        growth = ResidentMb() - before;
        state.PauseTiming();
        tresselle::Config().ads = tresselle::AdsConfig{};
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["kept_mb"] = kept;
    state.counters["rss_growth_mb"] = growth;
}
BENCHMARK(BM_PromotionPictureAtLaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
