#pragma once
// Vector types and the angle conventions the game speaks in: degrees, rotation about the
// depth axis is z, and Euler angles read back in [0, 360).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
using Color = glm::vec4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Euler angles in degrees, applied z first, then x, then y (so a pure z angle is a 2D turn).
Quat QuatFromEuler(Vec3 eulerDegrees);
// Inverse of QuatFromEuler; each angle normalised to [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// Wraps an angle in degrees to [0, 360).
float WrapDegrees(float degrees);

float Lerp(float a, float b, float t);
float Clamp01(float v);

}  // namespace engine
