#include "app/web_page.h"

#if defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/controls.h"
#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/host.h"
#include "engine/platform/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"

// The bridge's functions on Module, over the exported C functions below.
EM_JS(void, InstallBridge, (), {
    var call = function(f) { return function() { return UTF8ToString(f()); }; };
    Module.tresselle = {
        controls: call(_tre_bridge_controls),
        scene: call(_tre_bridge_scene),
        firstFrame: call(_tre_bridge_first_frame),
        frameStats: call(_tre_bridge_frame_stats),
        resetFrameStats: call(_tre_bridge_reset_frame_stats),
        screenBox: null
    };
    // The game's area of the canvas in CSS pixels of the page (the rest is bars).
    Module.tresselle.screenBox = function() { return UTF8ToString(_tre_bridge_screen_box()); };
    window.tresselle = Module.tresselle;
    // The names the browser tests look for first.
    Module.tresselleControls = Module.tresselle.controls;
    Module.tresselleScreenBox = function() { return JSON.parse(Module.tresselle.screenBox()); };
});

namespace tresselle::app {
namespace {

// The last frames' times, for frameStats().
class FrameTimes {
public:
    static constexpr std::size_t kWindow = 1200;
    void Add(double intervalMs, double workMs, bool drew) {
        ++frames_;
        drawn_ += drew ? 1 : 0;
        if (intervalMs > 0) Push(intervals_, intervalMs);
        Push(work_, workMs);
    }
    void Reset() { *this = FrameTimes(); }
    std::string Json() const {
        nlohmann::json j;
        j["frames"] = frames_;
        j["drawn"] = drawn_;
        j["skipped"] = frames_ - drawn_;
        j["window"] = intervals_.size();
        const double mean = Mean(intervals_);
        j["fps"] = mean > 0 ? 1000.0 / mean : 0.0;
        j["intervalMs"] = {{"mean", mean}, {"p50", Quantile(intervals_, 0.5)}, {"p95", Quantile(intervals_, 0.95)},
                           {"max", Quantile(intervals_, 1.0)}};
        j["workMs"] = {{"mean", Mean(work_)}, {"p95", Quantile(work_, 0.95)}, {"max", Quantile(work_, 1.0)}};
        return j.dump();
    }

private:
    static void Push(std::vector<double>& v, double x) {
        if (v.size() == kWindow) v.erase(v.begin());
        v.push_back(x);
    }
    static double Mean(const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    }
    static double Quantile(std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
        return v[std::min(i, v.size() - 1)];
    }
    long long frames_ = 0, drawn_ = 0;
    std::vector<double> intervals_, work_;
};

struct Page {
    std::function<bool()> frame;
    FrameTimes times;
    double started = 0, lastTick = 0, lastFrame = 0;
    double firstFrameSeconds = -1;
    bool calm = false;
    std::string reply;  // the last JSON handed to the page; valid until the next call
};

Page& P() {
    static Page page;
    return page;
}

// Of an undrawn animation frame (16.7 ms at 60 Hz), what background work may take.
constexpr int kIdleWorkMs = 8;

void Tick(void*) {
    Page& p = P();
    const double now = emscripten_get_now();
    const double interval = p.lastTick > 0 ? now - p.lastTick : 0;
    p.lastTick = now;
    // While nothing but slow idle motion goes on, game frames come at the calm rate (as on the
    // desktop), unless input is waiting.
    if (p.calm && now - p.lastFrame < 1000.0 / engine::Host::kCalmRate &&
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0 && !engine::Input::GetMouseButton(0)) {
        // Without threads the background work (pictures rasterised ahead of the next screen,
        // photos written) goes on in the animation frames that a calm game leaves undrawn: on
        // the loading screen that is most of them.
        engine::BackgroundWork::RunQueued(std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleWorkMs));
        p.times.Add(interval, emscripten_get_now() - now, false);
        return;
    }
    p.lastFrame = now;
    const bool drew = p.frame();
    p.calm = engine::Renderer::calm();
    p.times.Add(interval, emscripten_get_now() - now, drew);
    if (drew && p.firstFrameSeconds < 0) {
        p.firstFrameSeconds = (emscripten_get_now() - p.started) / 1000.0;
        EM_ASM({
            if (typeof Module.tresselleFirstFrame == 'function') Module.tresselleFirstFrame();
        });
    }
    if (engine::Application::quitRequested()) {
        // A page cannot close itself: the game saves as on the desktop, stops, and says so.
        emscripten_cancel_main_loop();
        engine::BackgroundWork::WaitIdle(std::chrono::seconds(10));
        engine::Application::SetPaused(true);
        EM_ASM({
            if (typeof Module.tresselleQuit == 'function') Module.tresselleQuit();
        });
    }
}

}  // namespace

// Window pixels to CSS pixels of the page: the canvas's place and CSS pixels per canvas pixel.
PageMapping CanvasOnPage() {
    const double left = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().left : 0; });
    const double top = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().top : 0; });
    const double width = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().width : 0; });
    PageMapping page;
    page.left = static_cast<float>(left);
    page.top = static_cast<float>(top);
    page.scale = engine::Screen::windowWidth() > 0 && width > 0 ? static_cast<float>(width / engine::Screen::windowWidth()) : 1.0f;
    return page;
}

void InstallWebPage() {
    P().started = emscripten_get_now();
    InstallBridge();
}

void RunFrameLoop(std::function<bool()> frame) {
    P().frame = std::move(frame);
    // 0: at the browser's animation frame; true: main() ends here, the browser calls back.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, true);
}

}  // namespace tresselle::app

extern "C" {




EMSCRIPTEN_KEEPALIVE const char* tre_bridge_controls() {
    using namespace tresselle::app;
    const PageMapping page = CanvasOnPage();
    P().reply = ControlsJson(ListControls(), &page);
    return P().reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tre_bridge_screen_box() {
    using namespace tresselle::app;
    const PageMapping page = CanvasOnPage();
    nlohmann::json j = {{"left", page.left + engine::Screen::offsetX() * page.scale},
                        {"top", page.top + engine::Screen::offsetY() * page.scale},
                        {"width", engine::Screen::width() * page.scale},
                        {"height", engine::Screen::height() * page.scale}};
    P().reply = j.dump();
    return P().reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tre_bridge_scene() {
    using namespace tresselle::app;
    nlohmann::json j = {{"index", engine::SceneManager::activeSceneIndex()},
                        {"name", engine::SceneManager::activeSceneName()},
                        {"loading", engine::SceneManager::loadPending()}};
    P().reply = j.dump();
    return P().reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tre_bridge_first_frame() {
    using namespace tresselle::app;
    nlohmann::json j;
    j["drawn"] = P().firstFrameSeconds >= 0;
    j["seconds"] = P().firstFrameSeconds >= 0 ? nlohmann::json(P().firstFrameSeconds) : nlohmann::json(nullptr);
    P().reply = j.dump();
    return P().reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tre_bridge_frame_stats() {
    using namespace tresselle::app;
    P().reply = P().times.Json();
    return P().reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tre_bridge_reset_frame_stats() {
    using namespace tresselle::app;
    P().times.Reset();
    P().reply = "{}";
    return P().reply.c_str();
}

}  // extern "C"

#else

namespace tresselle::app {
PageMapping CanvasOnPage() { return {}; }
void InstallWebPage() {}
void RunFrameLoop(std::function<bool()>) {}
}  // namespace tresselle::app

#endif
