/*
 * Answers ray, point and circle queries by asking each enabled collider in turn, in enabling
 * order. The single-result point and circle queries stop at the first match, while the ray query
 * looks at them all to find the nearest.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>

namespace engine {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance) {
    RaycastHit2D best;
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length also lands here.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        // No direction: the ray is the point itself.
        if (Collider2D* c = OverlapPoint(origin)) best = {c, origin, 0.0f};
        return best;
    }
    const Vec2 dir = direction / len;
    // A negative distance becomes 0, which leaves only colliders that the origin already touches.
    const float maxDistance = std::max(distance, 0.0f);
    // Strictly nearer only, so among equals the collider enabled first keeps the hit.
    for (Collider2D* c : Collider2D::All()) {
        const auto t = c->CastRay(origin, dir, maxDistance);
        if (t && (!best.collider || *t < best.distance)) best = {c, origin + dir * *t, *t};
    }
    return best;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point) {
    for (Collider2D* c : Collider2D::All())
        if (c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Collider2D::All())
        if (c->OverlapPoint(point)) out.push_back(c);
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius) {
    // A negative radius acts as 0. Distance is 0 inside a shape, so the query then finds what lies
    // at the point itself.
    const float r = std::max(radius, 0.0f);
    for (Collider2D* c : Collider2D::All())
        if (c->Distance(point) <= r) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius) {
    const float r = std::max(radius, 0.0f);
    std::vector<Collider2D*> out;
    for (Collider2D* c : Collider2D::All())
        if (c->Distance(point) <= r) out.push_back(c);
    return out;
}

}  // namespace engine
