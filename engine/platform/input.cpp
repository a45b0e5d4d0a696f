/*
 * Queues pointer and key events as they arrive and turns them into the state of one frame when
 * BeginFrame runs. The Queue calls only append, so the pointer and key getters give the same
 * answers until the next BeginFrame or Reset. Everything shares one function-local state that has
 * no lock.
 */
#include "engine/platform/input.h"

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
// The frame of the release still counts as one touch, although down is already false by then.
int Input::touchCount() { return S().down || S().releasedThisFrame ? 1 : 0; }

void Input::QueuePointerDown(Vec2 p) { S().queue.push_back({Kind::Down, p, Key::None}); }
void Input::QueuePointerMove(Vec2 p) { S().queue.push_back({Kind::Move, p, Key::None}); }
void Input::QueuePointerUp(Vec2 p) { S().queue.push_back({Kind::Up, p, Key::None}); }
void Input::QueueKeyDown(Key k) { S().queue.push_back({Kind::KeyDown, {}, k}); }
void Input::QueueKeyUp(Key k) { S().queue.push_back({Kind::KeyUp, {}, k}); }

// Clears the one-frame flags, then applies the queue in order. Down, Up, Down with the pointer up
// takes three calls: pressed, released, pressed again. Whatever stands behind a waiting event
// waits too, keys included, so order is kept.
void Input::BeginFrame() {
    State& s = S();
    s.pressedThisFrame = s.releasedThisFrame = false;
    s.pressedKeys.clear();
    while (!s.queue.empty()) {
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
                // A repeated KeyDown of a held key is no new press. A key that goes down and up
                // within one frame still shows in pressedKeys.
                if (!s.held.count(e.key)) s.pressedKeys.insert(e.key);
                s.held.insert(e.key);
                break;
            case Kind::KeyUp: s.held.erase(e.key); break;
        }
    }
}

void Input::Reset() {
    // The multi-touch switch outlives a reset; events still queued are dropped.
    const bool mt = S().multiTouch;
    S() = State{};
    S().multiTouch = mt;
}

}  // namespace engine
