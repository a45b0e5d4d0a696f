#pragma once
// The input state read by game code: the primary pointer (the mouse on the desktop, the first
// finger on a phone) and keys, as they stand in the current frame. Positions are in window
// pixels with the origin at the bottom-left. Multi-touch is off unless switched on: only the
// primary pointer is reported either way on the desktop.
#include <cstdint>
#include <deque>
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

// The size of the drawable area in pixels.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static inline int width_ = 540, height_ = 960;
};

}  // namespace engine
