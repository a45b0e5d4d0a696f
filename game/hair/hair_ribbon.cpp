#include "game/hair/hair_ribbon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace tresselle {
namespace {

constexpr float kDegToRad = 0.017453292f;
// A strand turned further than this from hanging keeps falling the way it fell before, so
// one passing straight up does not flip from one side to the other and back.
constexpr float kUndecided = 150.0f;
// How quickly the droop follows a new angle (per second), and when it counts as arrived.
constexpr float kDroopRate = 14.0f;
constexpr float kDroopArrived = 0.05f;
// Follow-through this small (degrees, degrees a second) is rest.
constexpr float kLagRest = 0.05f, kLagSpeedRest = 0.5f;

// An angle difference in (-180, 180].
float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void RibbonLine(engine::Vec2 root, float angle, float length, float droop, float lag, int count,
                std::vector<engine::Vec2>& out) {
    out.clear();
    if (count < 1) return;
    out.reserve(static_cast<std::size_t>(count) + 1);
    const float step = length / static_cast<float>(count);
    engine::Vec2 p = root;
    out.push_back(p);
    for (int i = 0; i < count; ++i) {
        // The weight carried grows along the strand; the first segment leaves at the strand's
        // own angle.
        const float s = static_cast<float>(i) / static_cast<float>(count);
        const float a = (angle + droop * std::pow(s, kDroopCurve) + lag * s * s) * kDegToRad;
        p += engine::Vec2(-std::sin(a), std::cos(a)) * step;
        out.push_back(p);
    }
}

float RibbonDroop(float angle, float length, int side) {
    float toHanging = Wrap(180.0f - angle);
    if (std::fabs(toHanging) > kUndecided && (toHanging > 0.0f) != (side > 0))
        toHanging += toHanging > 0.0f ? -360.0f : 360.0f;
    // Longer strands carry more weight; even the shortest keeps a little of its stiffness.
    const float weight = std::clamp(0.45f + 0.25f * length, 0.5f, 0.95f);
    return toHanging * weight;
}

float StrandShade(int hairId) {
    // A small integer hash, so that neighbouring ids get unrelated shades.
    std::uint32_t x = static_cast<std::uint32_t>(hairId) * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return 0.86f + 0.14f * static_cast<float>(x % 1000u) / 999.0f;
}

void HairRibbon::Start() {
    // The strand takes its saved pose in its own start; the first late update finds it there
    // and lays the ribbon at rest for it, with nothing to follow through.
    if (!thisRenderer) thisRenderer = GetComponent<engine::SpriteRenderer>();
}

void HairRibbon::LateUpdate() { Follow(engine::Time::deltaTime()); }

void HairRibbon::Follow(float dt) {
    if (!thisRenderer || !thisRenderer->sprite) return;
    const engine::Transform& t = transform();
    const engine::Mat4& m = t.localToWorldMatrix();
    const engine::Vec2 yAxis(m[1].x, m[1].y);
    const float length = thisRenderer->sprite->size().y * glm::length(yAxis);
    const float angle = std::atan2(-yAxis.x, yAxis.y) / kDegToRad;
    const engine::Vec2 origin(m[3].x, m[3].y);

    const float turned = started_ ? Wrap(angle - prevAngle_) : 0.0f;
    prevAngle_ = angle;
    const float toHanging = Wrap(180.0f - angle);
    if (std::fabs(toHanging) <= kUndecided && toHanging != 0.0f) side = toHanging > 0.0f ? 1 : -1;
    droopTarget_ = RibbonDroop(angle, length, side);
    if (!started_) {
        droop_ = droopTarget_;
        started_ = true;
    } else if (dt > 0.0f) {
        droop_ += (droopTarget_ - droop_) * (1.0f - std::exp(-kDroopRate * dt));
        if (std::fabs(droopTarget_ - droop_) < kDroopArrived) droop_ = droopTarget_;
    }

    // The tip trails behind a turn, then a damped spring brings it back, in small steps so a
    // long frame stays stable.
    lag_ = std::clamp(lag_ - kTrail * turned, -kMaxLag, kMaxLag);
    if (dt > 0.0f && (lag_ != 0.0f || lagSpeed_ != 0.0f)) {
        const float w = 2.0f * 3.14159265f * kSpringHz;
        const int steps = std::max(1, static_cast<int>(std::ceil(dt / (1.0f / 120.0f))));
        const float h = std::min(dt, 0.25f) / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            lagSpeed_ += (-w * w * lag_ - 2.0f * kDamping * w * lagSpeed_) * h;
            lag_ += lagSpeed_ * h;
        }
        if (turned == 0.0f && std::fabs(lag_) < kLagRest && std::fabs(lagSpeed_) < kLagSpeedRest)
            lag_ = lagSpeed_ = 0.0f;
    }

    // The art's bottom edge, below the pivot by the pivot's share of its height.
    const engine::Vec2 down = yAxis * (-thisRenderer->sprite->pivot.y * thisRenderer->sprite->size().y);
    const engine::Vec2 root = origin + down;
    if (!thisRenderer->spine.empty() && root == lastRoot_ && angle == lastAngle_ && length == lastLength_ &&
        droop_ == lastDroop_ && lag_ == lastLag_)
        return;
    lastRoot_ = root;
    lastAngle_ = angle;
    lastLength_ = length;
    lastDroop_ = droop_;
    lastLag_ = lag_;
    RibbonLine(root, angle, length, droop_, lag_, kSegments, thisRenderer->spine);
}

}  // namespace tresselle
