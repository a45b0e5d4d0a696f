#pragma once
// Small builders for scene code: a canvas, a rectangle, an image, a button, a label, each as a
// new object with its RectTransform placed in one call. Anchor and pivot are normalised points
// (0,0 bottom-left, 1,1 top-right); position and size are reference-canvas units.
//
//   Canvas* ui = CreateCanvas("GameplayUI", 10);
//   Button* home = CreateButton("Home", ui->transform(), {0, 1}, {0, 1}, {40, -40}, {200, 200}, homeSprite);
//   home->onClick.Subscribe([] { ... });
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class RectTransform;
class Image;
class Button;
class Label;
class Transform;

Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr);
RectTransform* CreateRect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
// A rectangle that fills its parent.
RectTransform* CreateStretched(const std::string& name, Transform& parent);
// A sprite image, or a flat colour when the sprite is empty.
Image* CreateImage(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   SpritePtr sprite = nullptr, Color color = Color(1, 1, 1, 1));
// An image that takes presses, with a Button on it.
Button* CreateButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                     SpritePtr sprite = nullptr, Color color = Color(1, 1, 1, 1));
Label* CreateLabel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   const std::string& text, float fontSize);
// A label showing the catalogue's text for `key` in the language shown now.
Label* CreateTextLabel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                       const std::string& key, float fontSize);

}  // namespace engine
