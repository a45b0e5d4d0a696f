#include "game/hair/hair_wisp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/hair/hair_ribbon.h"

namespace tresselle {
namespace {
constexpr float kDegToRad = 0.017453292f;
// The sway: degrees of bend at the ends, and how often it comes back (per second).
constexpr float kSway = 28.0f, kSwayHz = 1.3f;
}  // namespace

void WispLine(engine::Vec2 centre, float angle, float length, float spin, float age, int count,
              std::vector<engine::Vec2>& out) {
    out.clear();
    if (count < 1) return;
    const float turn = angle + spin * age;
    const float sway = kSway * std::sin(2.0f * 3.14159265f * kSwayHz * age);
    // Walk out from the middle both ways, the bend growing towards each end.
    const int half = count / 2;
    const float step = length / static_cast<float>(count);
    std::vector<engine::Vec2>& pts = out;
    pts.assign(static_cast<std::size_t>(count) + 1, centre);
    for (int dir : {1, -1}) {
        engine::Vec2 p = centre;
        const int steps = dir > 0 ? count - half : half;
        for (int i = 0; i < steps; ++i) {
            const float s = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(1, steps));
            const float a = (turn + sway * s * static_cast<float>(dir)) * kDegToRad;
            p += engine::Vec2(-std::sin(a), std::cos(a)) * (step * static_cast<float>(dir));
            pts[static_cast<std::size_t>(half + dir * (i + 1))] = p;
        }
    }
}

float WispOpacity(float fallen) { return std::clamp(1.0f - fallen / HairWisp::kFadeDistance, 0.0f, 1.0f); }

void HairWisp::OnEnable() {
    if (!thisRenderer) thisRenderer = GetComponent<engine::SpriteRenderer>();
    started_ = false;
    age_ = 0.0f;
    // Each piece its own spin, from a count of pieces rather than the game's random numbers,
    // so that drawing pieces leaves every other random choice of a seeded run as it was.
    static int pieces = 0;
    const float shade = StrandShade(pieces++);  // 0.86 .. 1, spread by a hash
    const float share = (shade - 0.86f) / 0.14f;
    spin = (60.0f + 80.0f * share) * (pieces % 2 ? 1.0f : -1.0f);
    if (thisRenderer) {
        thisRenderer->spine.clear();
        thisRenderer->shade.w = 1.0f;
    }
}

void HairWisp::LateUpdate() {
    if (!thisRenderer || !thisRenderer->sprite) return;
    const engine::Mat4& m = transform().localToWorldMatrix();
    const engine::Vec2 yAxis(m[1].x, m[1].y);
    const engine::Vec2 origin(m[3].x, m[3].y);
    if (!started_) {
        startY_ = origin.y;
        started_ = true;
    } else {
        age_ += engine::Time::deltaTime();
    }
    const float length = thisRenderer->sprite->size().y * glm::length(yAxis);
    if (!(length > 0.0f)) return;
    const float angle = std::atan2(-yAxis.x, yAxis.y) / kDegToRad;
    // The art's middle: from the pivot, along the piece, to halfway between its ends.
    const float pivotY = thisRenderer->sprite->pivot.y;
    const engine::Vec2 centre = origin + yAxis * (thisRenderer->sprite->size().y * (0.5f - pivotY));
    WispLine(centre, angle, length, spin, age_, kSegments, thisRenderer->spine);
    thisRenderer->shade.w = WispOpacity(startY_ - origin.y);
}

}  // namespace tresselle
