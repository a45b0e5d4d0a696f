/*
 * Projects two opposite corners of the target's bounds through the main camera to the screen and
 * then into canvas units, and gives the rectangle the size and centre they span.
 */
#include "game/photos/follow_world_bounds.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

void FollowWorldBounds::Follow() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Camera* camera = engine::Camera::main();
    // With no camera, target or canvas the rectangle keeps its last placement.
    if (!rect || !camera || !target || !rect->rootCanvas()) return;
    const engine::Canvas& canvas = *rect->rootCanvas();
    const engine::Bounds b = target->bounds();
    const engine::Vec3 lo = camera->WorldToScreenPoint(b.min());
    const engine::Vec3 hi = camera->WorldToScreenPoint(b.max());
    const engine::Vec2 a = canvas.ScreenToCanvas({lo.x, lo.y});
    const engine::Vec2 c = canvas.ScreenToCanvas({hi.x, hi.y});
    // Anchored at the centre of a parent that fills the canvas: canvas points are positions.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Corners (-100,-50) and (300,150) give a size of (400,200) and a centre of (100,50).
    rect->SetSizeDelta(c - a);
    rect->SetAnchoredPosition((a + c) * 0.5f);
}

}  // namespace tresselle
