/*
 * Converts between screen pixels and world units for an orthographic view and tracks the enabled
 * cameras. Both conversions go through the -1..1 range scaled by halfExtents, so they must change
 * together to remain inverses in x and y.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/input.h"

namespace engine {
namespace {
std::vector<Camera*>& Live() {
    static std::vector<Camera*> live;
    return live;
}
}  // namespace

Camera* Camera::main() { return Live().empty() ? nullptr : Live().front(); }

// Order of enabling decides main(): a camera disabled and enabled again goes to the back.
void Camera::OnEnable() { Live().push_back(this); }
void Camera::OnDisable() { std::erase(Live(), this); }

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

Vec2 Camera::halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

// At 1920x1080 and size 5, pixel (1920, 540) gives nx 1 and ny 0, about 8.89 units right of
// centre.
Vec3 Camera::ScreenToWorldPoint(Vec3 p) const {
    const Vec3 c = transform().position();
    const Vec2 h = halfExtents();
    const float nx = p.x / static_cast<float>(std::max(1, Screen::width())) * 2.0f - 1.0f;
    const float ny = p.y / static_cast<float>(std::max(1, Screen::height())) * 2.0f - 1.0f;
    return {c.x + nx * h.x, c.y + ny * h.y, c.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    const Vec3 c = transform().position();
    const Vec2 h = halfExtents();
    const float nx = (w.x - c.x) / h.x;
    const float ny = (w.y - c.y) / h.y;
    return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
            (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height()), w.z - c.z};
}

}  // namespace engine
