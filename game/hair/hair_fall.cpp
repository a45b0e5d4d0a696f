/*
 * Moves a piece through two phases told apart by freefall: an eased hop to a random nearby target,
 * then a straight drop. Start colours the sprite and picks the target through SetupHop; Update
 * eases towards it and, once the piece has arrived, lowers it from the following update on. The
 * turn towards NextAngle goes on in both phases.
 */
#include "game/hair/hair_fall.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/tools/hair_controller.h"

namespace tresselle {

namespace {

// Interpolates the direction of the position vector by angle and its length linearly, so a
// piece swings about the origin on its way rather than cutting straight across.
engine::Vec3 SlerpVector(engine::Vec3 a, engine::Vec3 b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the two points are blended in a
    // straight line.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const engine::Vec3 ua = a / la;
    const engine::Vec3 ub = b / lb;
    float c = glm::dot(ua, ub);
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    const float omega = std::acos(c);
    engine::Vec3 dir;
    // For nearly equal directions the sine below would be close to zero, so they are blended and
    // normalized instead of divided by it.
    if (omega < 1e-5f) {
        dir = glm::normalize(ua + (ub - ua) * t);
    } else {
        const float so = std::sin(omega);
        dir = ua * (std::sin((1.0f - t) * omega) / so) + ub * (std::sin(t * omega) / so);
    }
    // From (2,0,0) to (0,4,0) at t 0.5, the direction is at 45 degrees and the length is 3.
    return dir * (la + (lb - la) * t);
}

}  // namespace

void HairFall::Start() {
    freefall = false;
    if (auto* r = GetComponent<engine::SpriteRenderer>()) r->color = hairColor;
    SetupHop();
}

void HairFall::SetupHop() {
    freefall = false;
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    xMovement = p.x + engine::Random::Range(-0.3f, 0.3f);
    yMovement = p.y + engine::Random::Range(-0.3f, 0.3f);
    NextPos = engine::Vec3(xMovement, yMovement, p.z);
    zAngle = t.eulerAngles().z + engine::Random::Range(-15.0f, 15.0f);
    const engine::Quat q = t.localRotation();
    NextAngle = engine::QuatFromEuler(engine::Vec3(q.x, q.y, zAngle));
}

void HairFall::Update() {
    engine::Transform& t = transform();
    // Clamped so that a long frame cannot overshoot the target. At speed 60 a frame of 1/120 s
    // covers half the way, while one of 1/30 s gives 2, is cut to 1 and ends the hop at once.
    const float factor = engine::Clamp01(engine::Time::deltaTime() * speed);
    const engine::Vec3 p = t.position();
    if (p.y < MaximumLowerPosition) {
        if (HairController* hc = HairController::instance) {
            hc->currentHairPieceCount -= 1;
            if (hc->currentHairPieceCount < 0) hc->currentHairPieceCount = 0;
        }
        engine::Destroy(&gameObject());
    } else if (freefall) {
        t.SetPosition(engine::Vec3(p.x, p.y - moveSpeed, p.z));
    } else {
        const engine::Vec3 next = SlerpVector(p, NextPos, factor);
        t.SetPosition(next);
        const engine::Vec3 d = next - NextPos;
        if (glm::dot(d, d) < 1e-10f) freefall = true;
    }
    t.SetLocalRotation(glm::slerp(t.localRotation(), NextAngle, factor));
}

}  // namespace tresselle
