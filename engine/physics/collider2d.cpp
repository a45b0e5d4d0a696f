/*
 * Answers point, distance and ray tests for boxes and circles in world space, and keeps the shared
 * list of colliders that queries walk. Enabling a collider appends it to that list, and disabling
 * or destroying it takes it out, so the list stays in enabling order. Every test reads the
 * transform afresh, so a moved object needs no update call. Box point and ray tests carry the
 * query back into the box's local space, while circles work from a world centre and radius.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Built on first use, so it exists however early the first collider is enabled. The pointers are
// not owned, which is why the destructor must take its own out.
std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> v;
    return v;
}

// The x-y part of an object's world matrix: world = c0 * x + c1 * y + t for a local point.
struct Affine {
    // c0 and c1 are where the local x and y unit vectors land in the world, scale included; t is
    // where the local origin lands.
    Vec2 c0, c1, t;
    float det() const { return c0.x * c1.y - c1.x * c0.y; }
    Vec2 Apply(Vec2 p) const { return c0 * p.x + c1 * p.y + t; }
    // The inverse of the linear part applied to a vector; only when det() is not ~0.
    Vec2 InverseLinear(Vec2 v) const {
        // Cramer's rule for the 2x2 system. With scale (2, 4), d is 8 and the vector (2, 4) comes
        // back as (8/8, 8/8) = (1, 1).
        const float d = det();
        return {(c1.y * v.x - c1.x * v.y) / d, (-c0.y * v.x + c0.x * v.y) / d};
    }
};

Affine WorldAffine(const Transform& tr) {
    // glm matrices are indexed by column, so m[3] is the translation; Vec2 drops the z part of
    // each.
    const Mat4& m = tr.localToWorldMatrix();
    return {Vec2(m[0]), Vec2(m[1]), Vec2(m[3])};
}

// A collider squashed flat by a zero scale covers no area and is never found.
bool Degenerate(const Affine& a) { return std::abs(a.det()) < 1e-12f; }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between a and b. When both ends coincide, t stays 0 and
    // the result is the distance to a, without dividing by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

Collider2D::~Collider2D() { std::erase(Registry(), this); }

const std::string& Collider2D::tag() const { return gameObject().tag(); }

const std::vector<Collider2D*>& Collider2D::All() { return Registry(); }

void Collider2D::OnEnable() {
    auto& r = Registry();
    // The check keeps a collider from being listed twice, which would make the "All" queries
    // return it twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Collider2D::OnDisable() { std::erase(Registry(), this); }

// --- Box ---------------------------------------------------------------------------------------

std::array<Vec2, 4> BoxCollider2D::WorldCorners() const {
    const Affine a = WorldAffine(transform());
    // A negative size counts as its absolute value, so the corner order does not depend on the
    // sign of size.
    const Vec2 h = glm::abs(size) * 0.5f;
    return {a.Apply(offset + Vec2(-h.x, -h.y)), a.Apply(offset + Vec2(h.x, -h.y)), a.Apply(offset + Vec2(h.x, h.y)),
            a.Apply(offset + Vec2(-h.x, h.y))};
}

bool BoxCollider2D::OverlapPoint(Vec2 point) const {
    const Affine a = WorldAffine(transform());
    if (Degenerate(a)) return false;
    // Undo the steps of Apply in reverse: translation first, then rotation and scale. The offset
    // comes off last because it is in local units.
    const Vec2 local = a.InverseLinear(point - a.t) - offset;
    const Vec2 h = glm::abs(size) * 0.5f;
    return std::abs(local.x) <= h.x && std::abs(local.y) <= h.y;
}

float BoxCollider2D::Distance(Vec2 point) const {
    // Infinity keeps a flattened box out of reach of every finite search radius.
    if (Degenerate(WorldAffine(transform()))) return std::numeric_limits<float>::infinity();
    // The edge distances below are positive for an interior point too, so the inside case has to
    // be settled first.
    if (OverlapPoint(point)) return 0.0f;
    const auto c = WorldCorners();
    float best = std::numeric_limits<float>::infinity();
    // Measured on the world-space edges because uneven scale or shear would distort a distance
    // taken in local space. The modulo closes the outline from corner 3 to 0.
    for (int i = 0; i < 4; ++i) best = std::min(best, SegmentDistance(point, c[i], c[(i + 1) % 4]));
    return best;
}

std::optional<float> BoxCollider2D::CastRay(Vec2 origin, Vec2 dir, float maxDistance) const {
    const Affine a = WorldAffine(transform());
    if (Degenerate(a)) return std::nullopt;
    // In the box's own space the box is axis-aligned; the map is affine, so the ray parameter
    // (the world distance along the unit direction) is the same on both sides.
    const Vec2 o = a.InverseLinear(origin - a.t) - offset;
    // Left unnormalised on purpose: rescaling it would turn the result into local units instead of
    // world distance.
    const Vec2 d = a.InverseLinear(dir);
    const Vec2 h = glm::abs(size) * 0.5f;
    // The ray is inside the box where its spans between both pairs of sides overlap. From o = (-3,
    // 0) along (1, 0) with half size 1, x gives 2 to 4 and y sets no limit, so the hit is at 2.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 2; ++i) {
        // Parallel to this pair of sides: the division below would blow up, and the ray either
        // misses entirely or is unrestricted on this axis.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        // A negative direction component meets the upper side first, so the pair is put in order.
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    // A negative entry with a later exit means the ray starts inside, hence 0. The next test then
    // covers both spans that do not overlap and a box wholly behind the origin.
    const float hit = std::max(enter, 0.0f);
    if (exit < hit || hit > maxDistance) return std::nullopt;
    return hit;
}

// --- Circle ------------------------------------------------------------------------------------

Vec2 CircleCollider2D::worldCenter() const { return WorldAffine(transform()).Apply(offset); }

float CircleCollider2D::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vec2 point) const {
    const float r = worldRadius();
    // Without this, a zero radius would still match a point exactly at the centre.
    if (r <= 0) return false;
    const Vec2 m = point - worldCenter();
    return glm::dot(m, m) <= r * r;
}

float CircleCollider2D::Distance(Vec2 point) const {
    return std::max(0.0f, glm::length(point - worldCenter()) - worldRadius());
}

std::optional<float> CircleCollider2D::CastRay(Vec2 origin, Vec2 dir, float maxDistance) const {
    const float r = worldRadius();
    if (r <= 0) return std::nullopt;
    const Vec2 m = origin - worldCenter();
    // Positive outside the circle, zero on its edge, negative inside.
    const float c = glm::dot(m, m) - r * r;
    if (c <= 0) return 0.0f;  // starts inside
    // With a unit dir, the hit solves t*t + 2*b*t + c = 0, and the smaller root is the near side.
    // Starting 5 left of a circle of radius 1 and heading right, b = -5, c = 24 and disc = 1, so t
    // = 4.
    const float b = glm::dot(m, dir);
    if (b > 0) return std::nullopt;  // outside and heading away
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    return std::max(t, 0.0f);
}

}  // namespace engine
