#pragma once
// 2D colliders: shapes in the x-y plane that the Physics2D queries find. A collider takes its
// object's tag and its full world transform (parents, position, rotation about z, scale); it is
// found while the component is enabled and its object active. There is no simulation.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Collider2D : public Component {
public:
    // Centre of the shape in the object's local space.
    Vec2 offset{0, 0};

    ~Collider2D() override;
    const std::string& tag() const;

    // Whether a world point lies inside or on the shape.
    virtual bool OverlapPoint(Vec2 point) const = 0;
    // World distance from a point to the shape, 0 inside.
    virtual float Distance(Vec2 point) const = 0;
    // Distance along a ray (unit direction) at which it first meets the shape, 0 when the ray
    // starts inside; nothing when it misses within maxDistance.
    virtual std::optional<float> CastRay(Vec2 origin, Vec2 unitDirection, float maxDistance) const = 0;

    // Enabled colliders of active objects, in the order they were enabled.
    static const std::vector<Collider2D*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A rectangle of `size` centred on `offset`; under rotation and scale it becomes the rotated,
// stretched (or, under a rotated parent with uneven scale, sheared) quadrilateral it maps to.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};

    // The four corners in world space, counter-clockwise from bottom-left of the local box.
    std::array<Vec2, 4> WorldCorners() const;

    bool OverlapPoint(Vec2 point) const override;
    float Distance(Vec2 point) const override;
    std::optional<float> CastRay(Vec2 origin, Vec2 unitDirection, float maxDistance) const override;
};

// A circle stays a circle: its centre follows the transform and its radius is scaled by the
// larger of the object's two world scale factors.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;

    Vec2 worldCenter() const;
    float worldRadius() const;

    bool OverlapPoint(Vec2 point) const override;
    float Distance(Vec2 point) const override;
    std::optional<float> CastRay(Vec2 origin, Vec2 unitDirection, float maxDistance) const override;
};

}  // namespace engine
