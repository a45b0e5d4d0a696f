#pragma once
// The host: the SDL window (or none, headless) and the platform event pump that feeds the
// input state, the screen size and pause/resume. The renderer attaches to the window it opens.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "engine/platform/pointer_events.h"

struct SDL_Window;

namespace engine {

struct HostOptions {
    // Who fills the window's pixels: the graphics driver (OpenGL through SDL), or our own
    // rasteriser on the CPU. Auto takes our own where the display has no hardware OpenGL, since
    // a driver's software fallback costs several times more CPU for the same picture.
    enum class Drawing { Auto, Gpu, Cpu };
    Drawing drawing = Drawing::Auto;
    bool headless = false;
    int width = 0, height = 0;  // 0: a 9:16 portrait window that fits the display
    bool fullscreen = false;
    std::string title = "Tresselle";
    // Called with the window's size in pixels just before the window opens (which sets up the
    // graphics driver and takes a while): work that needs the size can start on another thread.
    std::function<void(int width, int height)> beforeWindow;
};

class Host {
public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool Open(const HostOptions& options, std::string* error);
    void Close();
    // Feeds the pointer, keys, resizes, focus and quit requests of this frame. A SIGTERM, SIGINT
    // or SIGHUP since the last frame is a quit request too (with or without a window): the run
    // ends after this frame as it would for a closed window, saving on the way out. A second
    // such signal before the run has ended ends it at once, as the signal would by itself.
    void PumpEvents();
    // The stop signal received (caught from Open on), or 0.
    static int TakeStopSignal();

    // Whether the window lost what it showed (uncovered, resized, restored, its renderer's
    // targets reset) since the last call; the renderer then draws the next frame in full.
    bool TakeRedrawRequest() {
        const bool r = redraw_;
        redraw_ = false;
        return r;
    }

    // The frame limiter: sleeps until the next frame is due at the display's refresh rate
    // (60 Hz when unknown), so that no renderer path runs faster, vsynced or not. After a frame
    // that drew nothing it also wakes at the next input event, so that a touch is answered at
    // once. After a calm frame (nothing but slow motion, see Renderer::calm) the next one is
    // due at the calm rate instead, again waking at once for input. Returns at once headless.
    void WaitForNextFrame(bool drewLastFrame, bool calm = false);
    // Frames a second while calm: slow motion then moves in steps of an eighth of a second,
    // each drawn only when it has moved a visible step.
    static constexpr double kCalmRate = 8;
    // The game-time step of a frame that came `elapsed` seconds after the one before: all of it,
    // up to a little over a calm frame's period, so that a stall (a dragged window, a
    // breakpoint) does not become one huge step while calm frames keep the game's clock on time.
    static double FrameStep(double elapsed) { return std::clamp(elapsed, 0.0, kMaxFrameStep); }
    static constexpr double kMaxFrameStep = 1.5 / kCalmRate;
    double refreshRate() const { return refreshRate_; }

    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }
    // Whether the window is drawn by our own rasteriser (see HostOptions::drawing).
    bool drawsOnCpu() const { return drawsOnCpu_; }
    // Whether the choice was left to us (Auto, no SDL renderer named): the renderer may still
    // find that the OpenGL it got is a software one and take the window over itself.
    bool drawingLeftToUs() const { return drawingLeftToUs_; }
    void SetDrawsOnCpu() { drawsOnCpu_ = true; }
    static Host* current() { return current_; }

private:
    SDL_Window* window_ = nullptr;
    bool headless_ = true;
    bool drawsOnCpu_ = false;
    bool drawingLeftToUs_ = false;
    bool sdlStarted_ = false;
    bool focusLost_ = false, minimised_ = false;
    bool redraw_ = true;
    double refreshRate_ = 60;
    std::chrono::steady_clock::time_point nextFrame_{};
    PointerEvents pointer_;
    void UpdateRefreshRate();
    static inline Host* current_ = nullptr;
    static void CatchStopSignals();
    void UpdatePause();
    void UpdateScreenSize();
};

}  // namespace engine
