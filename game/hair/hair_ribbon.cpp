#include "game/hair/hair_ribbon.h"

#include <algorithm>
#include <array>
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
    if (degrees > -180.0f && degrees <= 180.0f) return degrees;  // most are, every frame
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// How much of the way to its target the droop goes in a frame of dt seconds; every strand asks
// with the same frame time, so it is worked out once a frame.
float DroopShare(float dt) {
    thread_local float lastDt = -1.0f, share = 0.0f;
    if (dt != lastDt) {
        lastDt = dt;
        share = 1.0f - std::exp(-kDroopRate * dt);
    }
    return share;
}

// The share of the strand's weight (s to the power kDroopCurve) and of its follow-through
// (s squared) at the start of each segment of a line of `count`, worked out once for the count
// strands are drawn with.
struct Shares {
    std::array<float, HairRibbon::kSegments> weight{}, square{};
    explicit Shares(int count) {
        for (int i = 0; i < count && i < HairRibbon::kSegments; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(count);
            weight[static_cast<std::size_t>(i)] = std::pow(s, kDroopCurve);
            square[static_cast<std::size_t>(i)] = s * s;
        }
    }
};

// sin and cos of a small angle (radians) from their series, within a few parts in 10^9 up to
// kSmallTurn; a segment turns from the one before by that little except in odd poses.
constexpr float kSmallTurn = 0.8f;
void SmallSinCos(float x, float& sn, float& cs) {
    const float x2 = x * x;
    sn = x * (1.0f - x2 * (1.0f / 6.0f) * (1.0f - x2 * (1.0f / 20.0f) * (1.0f - x2 * (1.0f / 42.0f) * (1.0f - x2 * (1.0f / 72.0f)))));
    cs = 1.0f - x2 * 0.5f * (1.0f - x2 * (1.0f / 12.0f) * (1.0f - x2 * (1.0f / 30.0f) * (1.0f - x2 * (1.0f / 56.0f) * (1.0f - x2 * (1.0f / 90.0f)))));
}

}  // namespace

void RibbonLine(engine::Vec2 root, float angle, float length, float droop, float lag, int count,
                std::vector<engine::Vec2>& out) {
    out.clear();
    if (count < 1) return;
    out.resize(static_cast<std::size_t>(count) + 1);
    static const Shares drawn(HairRibbon::kSegments);
    const bool usual = count == HairRibbon::kSegments;
    const float step = length / static_cast<float>(count);
    // The first segment leaves at the strand's own angle; each further one turns from the one
    // before by what the weight and follow-through carried there add, so one sin and cos of
    // the strand's angle and a small turn per segment give the whole line.
    const float a0 = angle * kDegToRad;
    engine::Vec2 dir(-std::sin(a0), std::cos(a0));
    float weightBefore = 0.0f, squareBefore = 0.0f;
    // Summed from the root as the origin, then placed: a strand far from the centre keeps as
    // much precision in its shape as one near it.
    engine::Vec2 p(0.0f, 0.0f);
    out[0] = root;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const float s = static_cast<float>(i) / static_cast<float>(count);
            const float weight = usual ? drawn.weight[static_cast<std::size_t>(i)] : std::pow(s, kDroopCurve);
            const float square = usual ? drawn.square[static_cast<std::size_t>(i)] : s * s;
            const float turn = (droop * (weight - weightBefore) + lag * (square - squareBefore)) * kDegToRad;
            weightBefore = weight;
            squareBefore = square;
            float sn, cs;
            if (std::fabs(turn) <= kSmallTurn) {
                SmallSinCos(turn, sn, cs);
            } else {
                sn = std::sin(turn);
                cs = std::cos(turn);
            }
            dir = engine::Vec2(dir.x * cs - dir.y * sn, dir.x * sn + dir.y * cs);
        }
        p += dir * step;
        out[static_cast<std::size_t>(i) + 1] = root + p;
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
    const engine::Vec2 origin(m[3].x, m[3].y);
    // The art's bottom edge, below the pivot by the pivot's share of its height.
    const engine::Vec2 down = yAxis * (-thisRenderer->sprite->pivot.y * thisRenderer->sprite->size().y);
    const engine::Vec2 root = origin + down;
    // At rest and not moved or turned since the last frame: everything below would come out as
    // it already is.
    if (started_ && settled() && yAxis == lastYAxis_ && root == lastRoot_ && length == lastLength_ &&
        !thisRenderer->spine.empty())
        return;
    lastYAxis_ = yAxis;
    const float angle = std::atan2(-yAxis.x, yAxis.y) / kDegToRad;

    const float turned = started_ ? Wrap(angle - prevAngle_) : 0.0f;
    prevAngle_ = angle;
    const float toHanging = Wrap(180.0f - angle);
    if (std::fabs(toHanging) <= kUndecided && toHanging != 0.0f) side = toHanging > 0.0f ? 1 : -1;
    droopTarget_ = RibbonDroop(angle, length, side);
    if (!started_) {
        droop_ = droopTarget_;
        started_ = true;
    } else if (dt > 0.0f) {
        droop_ += (droopTarget_ - droop_) * DroopShare(dt);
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
