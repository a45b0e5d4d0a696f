/*
 * Turns SDL mouse and finger events into calls on one shared pointer queue in Input. Handle
 * filters each event by type, source and current state, scales its position to window pixels, then
 * passes it to Press, Move or Release. Press records in the caller's flag whether the position
 * mapped into the game; Move and Release act on that flag. The mouse and the finger have separate
 * flags, and a press from one is refused while the other holds the pointer.
 */
#include "engine/platform/pointer_events.h"

#include "engine/platform/input.h"

namespace engine {

void PointerEvents::Press(float x, float y, bool& inside) {
    const auto p = Screen::FromWindowPixel(Vec2(x, y), false);
    inside = p.has_value();
    if (p) Input::QueuePointerDown(*p);
}

void PointerEvents::Move(float x, float y, bool pressedInside) {
    // While pressed in the game the pointer follows to the game's edge; otherwise it only
    // hovers over the game itself.
    if (const auto p = Screen::FromWindowPixel(Vec2(x, y), pressedInside)) Input::QueuePointerMove(*p);
}

// Clears the flag before mapping, so a second release finds it false and queues nothing.
void PointerEvents::Release(float x, float y, bool& pressedInside) {
    if (!pressedInside) return;
    pressedInside = false;
    if (const auto p = Screen::FromWindowPixel(Vec2(x, y), true)) Input::QueuePointerUp(*p);
}

void PointerEvents::Handle(const SDL_Event& e, std::uint32_t now) {
    // Unsigned subtraction stays right when the millisecond counter wraps: last touch 4294967290
    // and now 4 gives 10.
    const bool echo = fingerTracked_ || (touchSeen_ && now - lastTouchMs_ < kTouchEchoMs);
    const float ww = static_cast<float>(Screen::windowWidth()), wh = static_cast<float>(Screen::windowHeight());
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || echo) return;
            if (!mouseDown_) {
                Press(static_cast<float>(e.button.x) * scaleX_, static_cast<float>(e.button.y) * scaleY_, mouseDown_);
            }
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || echo) return;
            Move(static_cast<float>(e.motion.x) * scaleX_, static_cast<float>(e.motion.y) * scaleY_, mouseDown_);
            return;
        case SDL_MOUSEBUTTONUP:
            // No echo test here: a touch during a mouse press must not swallow the button-up, or
            // mouseDown_ would stay set and block later presses.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Release(static_cast<float>(e.button.x) * scaleX_, static_cast<float>(e.button.y) * scaleY_, mouseDown_);
            return;
        case SDL_FINGERDOWN:
            touchSeen_ = true;
            lastTouchMs_ = now;
            // A finger while the mouse is pressed, or a second finger: not the pointer.
            if (fingerTracked_ || mouseDown_) return;
            // Tracked even if the press lands outside the game, so another finger cannot take over
            // before this one lifts.
            fingerTracked_ = true;
            touch_ = e.tfinger.touchId;
            finger_ = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so 0.5 of a width of 1920 is
            // 960; scaleX_ and scaleY_ are not applied.
            Press(e.tfinger.x * ww, e.tfinger.y * wh, fingerDown_);
            return;
        case SDL_FINGERMOTION:
            if (!fingerTracked_ || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_) return;
            lastTouchMs_ = now;
            Move(e.tfinger.x * ww, e.tfinger.y * wh, fingerDown_);
            return;
        case SDL_FINGERUP:
            touchSeen_ = true;
            lastTouchMs_ = now;
            if (!fingerTracked_ || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_) return;
            fingerTracked_ = false;
            Release(e.tfinger.x * ww, e.tfinger.y * wh, fingerDown_);
            return;
        default: return;
    }
}

}  // namespace engine
