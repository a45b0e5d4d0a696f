#pragma once
// The input state read by game code: the primary pointer (the mouse on the desktop, the first
// finger on a phone) and keys, as they stand in the current frame. Positions are in window
// pixels with the origin at the bottom-left. Multi-touch is off unless switched on: only the
// primary pointer is reported either way on the desktop.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class Key : std::int32_t {
    None = 0,
    Escape = 27,
    Space = ' ',
    Return = '\r',
    // Printable keys use their lower-case character: Key('a'), Key('1').
};

class Input {
public:
    // Button 0 is the primary pointer; other buttons read false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKeyDown(char key) { return GetKeyDown(static_cast<Key>(key)); }
    static bool GetKey(Key key);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);
    static int touchCount();

    // Feeding side (the host's event pump, the test harness, the replay runner). Events queue
    // up and are applied at the start of a frame; a press and its release that arrive within
    // one frame are spread over two frames so that no click is lost.
    static void QueuePointerDown(Vec2 pixel);
    static void QueuePointerMove(Vec2 pixel);
    static void QueuePointerUp(Vec2 pixel);
    static void QueueKeyDown(Key key);
    static void QueueKeyUp(Key key);
    static void BeginFrame();
    static void Reset();
};

// The game's drawable area in pixels. In a window (or a browser's canvas) that is the largest
// area of the 9:16 portrait shape centred in it: the game is laid out for that shape and keeps
// it at any window shape, on the backdrop colour in the bars beside or above it, never cropped.
// Everything the game reads (camera, canvases, pointer) is in pixels of this area; only the
// host and the window's presenter deal in window pixels.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // The game takes the whole surface (headless frames, tests).
    static void SetSize(int w, int h) {
        width_ = windowWidth_ = w;
        height_ = windowHeight_ = h;
        offsetX_ = offsetY_ = 0;
    }
    // A window of w x h pixels: the game area is fitted into it (FitPortrait).
    static void SetWindowSize(int w, int h);
    static int windowWidth() { return windowWidth_; }
    static int windowHeight() { return windowHeight_; }
    // Where the game area starts in the window, in pixels from its top-left corner.
    static int offsetX() { return offsetX_; }
    static int offsetY() { return offsetY_; }
    // A window pixel (top-left origin) in game pixels (bottom-left origin, as Input reports
    // them); nothing outside the game area unless `clamp`, which takes the nearest point on it.
    static std::optional<Vec2> FromWindowPixel(Vec2 window, bool clamp);

private:
    static inline int width_ = 540, height_ = 960;
    static inline int windowWidth_ = 540, windowHeight_ = 960;
    static inline int offsetX_ = 0, offsetY_ = 0;
};

// The largest 9:16 portrait rectangle centred in a w x h surface, in whole pixels. A surface
// within two pixels of that shape on each side is taken whole (no bars a pixel wide).
struct PixelArea {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelArea FitPortrait(int w, int h);

}  // namespace engine
