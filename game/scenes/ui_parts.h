#pragma once
// Building blocks of the menu screens' user interface: round picture buttons, pop-up frames
// and sprites by path, so each screen's builder reads as a list of its parts.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Canvas;
}  // namespace engine

namespace tresselle {

engine::SpritePtr UiSprite(const std::string& path);

// A round button: a coloured base ("art/ui/button_<colour>") with a picture on it.
engine::Button* CreateRoundButton(const std::string& name, engine::Transform& parent, engine::Vec2 anchor,
                                  engine::Vec2 pivot, engine::Vec2 position, float size, const std::string& colour,
                                  const std::string& icon);

// A pop-up: its own canvas at `order` with a dimmed backdrop that takes every press, and a
// panel in the middle that grows in when the pop-up opens. Returns the panel; the pop-up's
// object is the panel's canvas (panel->transform().parent()).
engine::Image* CreatePopUpFrame(const std::string& name, int order, engine::Vec2 panelSize,
                                engine::Transform* parent = nullptr);

}  // namespace tresselle

namespace tresselle {

// The grown-ups' gate as a pop-up of its own (hidden), for any scene that has a way out.
engine::SceneObject* BuildGrownUpsGate(engine::Transform* parent = nullptr);
// What screens call to leave the game: opens the gate, runs the action after a pass.
std::function<void(std::function<void()>)> GrownUpsGateAsker(engine::SceneObject* gate);

}  // namespace tresselle
