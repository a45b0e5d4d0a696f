/*
 * Sets the sprite's vertical scale three times, waiting for the end of a frame between steps, and
 * moves the object along its own up axis each time so that the sprite's lower edge stays in place.
 */
#include "game/hair/demo_scaling.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

void DemoScaling::Start() { StartRoutine(Demo(GetComponent<engine::SpriteRenderer>())); }

engine::Routine DemoScaling::Demo(engine::SpriteRenderer* renderer) {
    UpdatePositionAsPerScale(renderer, 5.0f);
    co_await engine::EndOfFrame();
    UpdatePositionAsPerScale(renderer, 2.0f);
    co_await engine::EndOfFrame();
    UpdatePositionAsPerScale(renderer, 0.5f);
}

void DemoScaling::UpdatePositionAsPerScale(engine::SpriteRenderer* renderer, float scaleval) {
    // The size and pixelsPerUnit are divisors below, so a sprite without them is skipped.
    if (!renderer || !renderer->sprite || renderer->sprite->rect.w <= 0 || renderer->sprite->rect.h <= 0 ||
        renderer->sprite->pixelsPerUnit <= 0.0f)
        return;
    const engine::Sprite& sp = *renderer->sprite;
    const float w = static_cast<float>(sp.rect.w);
    const float h = static_cast<float>(sp.rect.h);
    const float px = sp.pivot.x * w;
    const float py = sp.pivot.y * h;
    char line[128];
    std::snprintf(line, sizeof line, "Pivot : (%.2f, %.2f) : (%.2f, %.2f)", px / w, py / h, w, h);
    engine::Log::Info(line);

    engine::Transform& t = transform();
    // Must be read before SetLocalScale, since the shift depends on the difference between the two
    // scales.
    const float old = t.localScale().y;
    const engine::Vec3 s = t.localScale();
    t.SetLocalScale(engine::Vec3(s.x, scaleval, s.z));
    const float theta = t.eulerAngles().z * engine::kDeg2Rad;
    // Growth below the pivot, in pixels. With height 100, pivot.y 0.5, 100 pixels per unit and
    // scale 1 to 5, k is 50 * 4 = 200, so an upright sprite moves up 2 units.
    const float k = (py / h) * h * (scaleval - old);
    const float ppu = sp.pixelsPerUnit;
    t.SetPosition(t.position() + engine::Vec3(-k * std::sin(theta) / ppu, k * std::cos(theta) / ppu, 0.0f));
}

}  // namespace tresselle
