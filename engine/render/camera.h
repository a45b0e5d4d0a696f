#pragma once
// The orthographic camera: it shows 2 * orthographicSize world units vertically, centred on its
// object's position, and as much horizontally as the screen's aspect gives. Screen points are
// pixels with the origin at the bottom-left; z of a world point is the camera's plane.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.96f, 0.88f, 0.86f, 1.0f};
    int depth = 0;

    // The camera tagged as the main one: the first enabled camera created, if any.
    static Camera* main();

    Vec3 ScreenToWorldPoint(Vec3 pixel) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float aspect() const;
    // Half extents of the view in world units.
    Vec2 halfExtents() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
