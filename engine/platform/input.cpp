/*
 * Turns queued pointer and key events into a per-frame snapshot, and fits a 9:16 game area into
 * the window. Feeders only append to the queue of one shared State; BeginFrame drains it, and the
 * getters then answer from the result, so it has to run once a frame before game code asks.
 * Nothing here locks, so feeding and reading belong on one thread.
 */
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {
namespace {
enum class Kind { Down, Move, Up, KeyDown, KeyUp };
struct Pending {
    Kind kind;
    Vec2 pos;
    Key key;
};
struct State {
    std::deque<Pending> queue;
    bool down = false, pressedThisFrame = false, releasedThisFrame = false;
    Vec2 pos{0, 0};
    std::set<Key> held, pressedKeys;
    bool multiTouch = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && S().pressedThisFrame; }
bool Input::GetMouseButton(int b) { return b == 0 && S().down; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().releasedThisFrame; }
Vec2 Input::mousePosition() { return S().pos; }
bool Input::GetKeyDown(Key k) { return S().pressedKeys.count(k) > 0; }
bool Input::GetKey(Key k) { return S().held.count(k) > 0; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }
// Still 1 in the frame of the release, so that game code sees the touch end before the count drops
// to 0.
int Input::touchCount() { return S().down || S().releasedThisFrame ? 1 : 0; }

void Input::QueuePointerDown(Vec2 p) { S().queue.push_back({Kind::Down, p, Key::None}); }
void Input::QueuePointerMove(Vec2 p) { S().queue.push_back({Kind::Move, p, Key::None}); }
void Input::QueuePointerUp(Vec2 p) { S().queue.push_back({Kind::Up, p, Key::None}); }
void Input::QueueKeyDown(Key k) { S().queue.push_back({Kind::KeyDown, {}, k}); }
void Input::QueueKeyUp(Key k) { S().queue.push_back({Kind::KeyUp, {}, k}); }

void Input::BeginFrame() {
    State& s = S();
    s.pressedThisFrame = s.releasedThisFrame = false;
    s.pressedKeys.clear();
    while (!s.queue.empty()) {
        // Looked at first and popped only once accepted: a deferred Up stays at the front, and
        // whatever is queued behind it, keys included, waits with it in order. Down, Move, Up in
        // one frame gives Down and Move now, Up in the next.
        const Pending e = s.queue.front();
        // A second pointer transition in one frame waits for the next frame.
        if ((e.kind == Kind::Down || e.kind == Kind::Up) && (s.pressedThisFrame || s.releasedThisFrame)) break;
        s.queue.pop_front();
        switch (e.kind) {
            case Kind::Down:
                s.pos = e.pos;
                if (!s.down) {
                    s.down = true;
                    s.pressedThisFrame = true;
                }
                break;
            case Kind::Move: s.pos = e.pos; break;
            case Kind::Up:
                s.pos = e.pos;
                if (s.down) {
                    s.down = false;
                    s.releasedThisFrame = true;
                }
                break;
            case Kind::KeyDown:
                // A repeated KeyDown of a held key is no new press. A key pressed and released
                // within one frame still reads true from GetKeyDown, while GetKey is already
                // false.
                if (!s.held.count(e.key)) s.pressedKeys.insert(e.key);
                s.held.insert(e.key);
                break;
            case Kind::KeyUp: s.held.erase(e.key); break;
        }
    }
}

PixelArea FitPortrait(int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0, std::max(0, w), std::max(0, h)};
    // Whichever side is short for the shape sets the size; the other is rounded to the shape.
    const long long wide = static_cast<long long>(w) * 16, tall = static_cast<long long>(h) * 9;
    int gw = w, gh = h;
    // For 1920 x 1080, wide is 30720 and tall 9720, so the width becomes (9720 + 8) / 16 = 608 at
    // full height, with bars of 656 pixels.
    if (wide > tall)
        gw = std::min(w, static_cast<int>((tall + 8) / 16));
    else
        gh = std::min(h, static_cast<int>((wide + 4) / 9));
    if (w - gw <= 2 && h - gh <= 2) return {0, 0, w, h};
    gw = std::max(1, gw);
    gh = std::max(1, gh);
    return {(w - gw) / 2, (h - gh) / 2, gw, gh};
}

void Screen::SetWindowSize(int w, int h) {
    const PixelArea a = FitPortrait(w, h);
    windowWidth_ = w;
    windowHeight_ = h;
    offsetX_ = a.x;
    offsetY_ = a.y;
    width_ = a.width;
    height_ = a.height;
}

std::optional<Vec2> Screen::FromWindowPixel(Vec2 p, bool clamp) {
    float x = p.x - static_cast<float>(offsetX_), y = p.y - static_cast<float>(offsetY_);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    if (!(x >= 0 && y >= 0 && x < w && y < h)) {
        // NaN lands here too, and is never clamped into the area.
        if (!clamp || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        x = std::clamp(x, 0.0f, std::max(0.0f, w - 1));
        y = std::clamp(y, 0.0f, std::max(0.0f, h - 1));
    }
    // The flip sends the top edge y = 0 to h, and a point clamped to h - 1 to 1.
    return Vec2(x, h - y);
}

void Input::Reset() {
    // A setting rather than input, so it outlives the reset that drops the queue and held keys.
    const bool mt = S().multiTouch;
    S() = State{};
    S().multiTouch = mt;
}

}  // namespace engine
