#include "engine/platform/host.h"

#include <SDL.h>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/input.h"

namespace engine {
namespace {
#if defined(__EMSCRIPTEN__)
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

// Set by the first SIGTERM, SIGINT or SIGHUP; the frame loop turns it into a quit, so the run
// ends as a closed window does: everything that saves on pause or quit saves first.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int sig) {
    if (g_stopSignal != 0) {
        // A second one while the first is being handled: the sender means it, so the signal
        // does what it would have done without us.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

}  // namespace

void Host::CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

int Host::TakeStopSignal() {
    const int sig = g_stopSignal;
    return sig;
}

Host::~Host() { Close(); }

bool Host::Open(const HostOptions& o, std::string* error) {
    headless_ = o.headless;
    current_ = this;
    // Ours handle all three alike, with or without a window; SDL's own know no SIGHUP.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchStopSignals();
    int w = o.width, h = o.height;
    if (headless_) {
        // No display and no audio device: nothing to poll, a fixed screen size. The game takes
        // the same portrait area of it as of a window that size, so a run headless shows what a
        // player sees in such a window (the frame is that area, without the bars).
        if (w <= 0 || h <= 0) w = 540, h = 960;
        Screen::SetWindowSize(w, h);
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Fingers are read as fingers (PointerEvents makes the first one the pointer): SDL is to
    // make up neither mouse events from touches nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        h = std::max(480, usable.h * 9 / 10);
        w = h * 9 / 16;
        if (w > usable.w) {
            w = usable.w * 9 / 10;
            h = w * 16 / 9;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    drawsOnCpu_ = o.drawing == HostOptions::Drawing::Cpu;
    // Someone who names an SDL renderer gets it; otherwise the display decides.
    const char* render = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    drawingLeftToUs_ = o.drawing == HostOptions::Drawing::Auto && !(render && *render);
    if (drawingLeftToUs_ && x11) {
        const std::optional<bool> hardware = DisplayHasHardwareOpenGl();
        drawsOnCpu_ = hardware && !*hardware;
    }
    if (o.beforeWindow) o.beforeWindow(w, h);
    // On X11 the window is made for OpenGL from the start: the renderer then draws in this very
    // window instead of making it again, and whatever it showed before stays up meanwhile. A
    // window we draw ourselves needs no OpenGL at all, which also spares loading the driver.
    if (x11 && !drawsOnCpu_)
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   flags | SDL_WINDOW_OPENGL);
    if (!window_) window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    UpdateScreenSize();
    UpdateRefreshRate();
    return true;
}

void Host::Close() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    sdlStarted_ = false;
    if (current_ == this) current_ = nullptr;
}

void Host::UpdateScreenSize() {
    if (!window_) return;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (dw <= 0 || dh <= 0) return;
    // The game keeps its portrait shape in a window of any other (a landscape full screen).
    Screen::SetWindowSize(dw, dh);
    pointer_.SetScale(static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                      static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
}

void Host::UpdateRefreshRate() {
    SDL_DisplayMode mode{};
    const bool known = window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
    // Rates beyond any display are a driver's guess; so is nothing at all.
    refreshRate_ = known && mode.refresh_rate <= 500 ? mode.refresh_rate : 60.0;
}

void Host::WaitForNextFrame(bool drewLastFrame, bool calm) {
    // The browser's animation frame paces the loop; a page never sleeps.
    if (kBrowser || headless_ || !window_) return;
    using Clock = std::chrono::steady_clock;
    const double rate = calm ? std::min(refreshRate_, kCalmRate) : refreshRate_;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = Clock::now();
    // A frame that took longer than a period starts the count again rather than rushing the
    // next ones to catch up.
    if (nextFrame_ == Clock::time_point{} || now - nextFrame_ > period) nextFrame_ = now;
    nextFrame_ += period;
    for (;;) {
        const auto left = nextFrame_ - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        if (!drewLastFrame || calm) {
            // Sleeps in the event wait of the video driver; an event ends the wait.
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<long long>(1, ms))) == 1) {
                nextFrame_ = Clock::now();
                return;
            }
        } else if (ms > 0) {
            SDL_Delay(static_cast<Uint32>(ms));
        } else {
            // Under a millisecond left: the next frame can start.
            return;
        }
    }
}

void Host::UpdatePause() {
#if defined(__EMSCRIPTEN__)
    // In a browser the page's own visibility is the one pause (engine/platform/web/storage_pre.js
    // tells it at once); SDL's copies of it arrive a frame later and would pause twice.
#else
    Application::SetPaused(focusLost_ || minimised_);
#endif
}

void Host::PumpEvents() {
    if (TakeStopSignal() != 0) Application::Quit();
    if (headless_ || !window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: pointer_.Handle(e, SDL_GetTicks()); break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    const SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                        Input::QueueKeyDown(Key::Escape);
                    else if (k >= 32 && k < 127)
                        Input::QueueKeyDown(static_cast<Key>(k));
                }
                break;
            case SDL_KEYUP: {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                    Input::QueueKeyUp(Key::Escape);
                else if (k >= 32 && k < 127)
                    Input::QueueKeyUp(static_cast<Key>(k));
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND:
                minimised_ = true;
                UpdatePause();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                minimised_ = false;
                UpdatePause();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
            case SDL_WINDOWEVENT:
                redraw_ = redraw_ || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                          e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                          e.window.event == SDL_WINDOWEVENT_MAXIMIZED;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateRefreshRate(); break;
                    default: break;
                }
                UpdatePause();
                break;
            default: break;
        }
    }
}

}  // namespace engine
