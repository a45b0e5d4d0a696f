#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat QuatFromEuler(Vec3 e) {
    const Quat qx = glm::angleAxis(e.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * kDeg2Rad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 EulerFromQuat(const Quat& q) {
    // The rotation matrix of Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x, y, z;
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight along the x turn: z and y are the same axis; keep it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine
