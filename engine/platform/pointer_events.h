#pragma once
// The window's mouse and touch events as the one pointer the game reads (Input): the mouse, or
// the first finger on the screen. Window pixels become game pixels through the screen's layout
// (Screen::FromWindowPixel): a press in the bars beside or above the game does nothing, and a
// pointer pressed in the game that moves into a bar stays at the game's edge.
//
// Touch: the first finger down is the pointer until it lifts; a second finger never moves it nor
// presses. Mouse events that SDL makes up from touches are ignored (the fingers are read
// themselves), and so are the mouse presses a browser makes up after a tap, which arrive
// while a finger is down or shortly after the last one lifted.
#include <SDL.h>

#include <cstdint>

namespace engine {

class PointerEvents {
public:
    // A mouse press this soon after the last touch is taken for the browser's copy of it.
    static constexpr std::uint32_t kTouchEchoMs = 800;

    // Drawable pixels per window point, for mouse positions (a high-density window counts its
    // size in points).
    void SetScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    // Feeds one event, received at `nowMs` (SDL_GetTicks); others are ignored.
    void Handle(const SDL_Event& e, std::uint32_t nowMs);
    void Reset() { *this = PointerEvents(); }

private:
    void Press(float x, float y, bool& inside);
    void Move(float x, float y, bool pressedInside);
    void Release(float x, float y, bool& pressedInside);

    float scaleX_ = 1, scaleY_ = 1;
    bool mouseDown_ = false;  // a mouse press that landed in the game
    bool fingerTracked_ = false, fingerDown_ = false;
    SDL_TouchID touch_ = 0;
    SDL_FingerID finger_ = 0;
    bool touchSeen_ = false;
    std::uint32_t lastTouchMs_ = 0;
};

}  // namespace engine
