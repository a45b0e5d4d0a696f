#pragma once
// WorldRectFollower: keeps a world object (a character figure, a preview's stand) over a
// user-interface rectangle, at a scale that fills the rectangle's height, on every window
// shape. While the rectangle's button is pressed the object shrinks with it, as the button's
// own picture would.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class Selectable;
}  // namespace engine

namespace tresselle {

class WorldRectFollower : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Selectable> pressFeedback;
    // The object's height in world units at scale 1, which is made to fill the rectangle.
    float heightAtScaleOne = 1.0f;

    // Places the object now (also done every frame after the layout has moved).
    void Follow();

protected:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

}  // namespace tresselle
