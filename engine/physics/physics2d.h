#pragma once
// Physics2D: queries against the enabled 2D colliders. Nothing moves; these only answer what
// lies where. When several colliders qualify equally, the one enabled first wins.
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // valid for the current call only
    Vec2 point{0, 0};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray meets within `distance`. A ray that starts inside a collider
    // hits it at distance 0; a zero direction tests the origin point only.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity);
    static Collider2D* OverlapPoint(Vec2 point);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point);
    // Colliders that touch or lie within the circle.
    static Collider2D* OverlapCircle(Vec2 point, float radius);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius);
};

}  // namespace engine
