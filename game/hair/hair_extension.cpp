/*
 * Rescales a sprite in y and shifts it along its rotated up axis by as much as its pivot-to-bottom
 * distance grows, so the pivot moves and the bottom edge does not.
 */
#include "game/hair/hair_extension.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

void HairExtension::UpdateHairPositionAsPerYScale(engine::Transform* transform, engine::SpriteRenderer* renderer,
                                                  float scaleval) {
    if (!transform) return;
    // Without artwork there is no edge to keep in place: only the scale changes.
    float h = 0.0f, py = 0.0f, ppu = 1.0f;
    const bool hasArt = renderer && renderer->sprite && renderer->sprite->rect.h > 0 &&
                        renderer->sprite->pixelsPerUnit > 0.0f;
    if (hasArt) {
        h = static_cast<float>(renderer->sprite->rect.h);
        py = renderer->sprite->pivot.y * h;
        ppu = renderer->sprite->pixelsPerUnit;
    }
    // Read before the new scale is written; afterwards the difference used for k would be zero.
    const float old = transform->localScale().y;
    const engine::Vec3 s = transform->localScale();
    transform->SetLocalScale(engine::Vec3(s.x, scaleval, s.z));
    if (!hasArt) return;

    const float theta = transform->eulerAngles().z * engine::kDeg2Rad;
    // k is in artwork pixels until it is divided by ppu. With h 200, pivot.y 0.5, ppu 100 and a
    // scale going from 1 to 1.5, k is 50 and an unrotated sprite moves up 0.5.
    const float k = (py / h) * h * (scaleval - old);
    if (k == 0.0f) return;
    const engine::Vec3 p = transform->position();
    transform->SetPosition(p + engine::Vec3(-k * std::sin(theta) / ppu, k * std::cos(theta) / ppu, 0.0f));
}

}  // namespace tresselle
