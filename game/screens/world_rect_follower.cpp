/*
 * Works out position and uniform scale afresh from the rectangle's world corners on each call, so
 * nothing accumulates between frames.
 */
#include "game/screens/world_rect_follower.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

void WorldRectFollower::Follow() {
    if (!rect || heightAtScaleOne <= 0) return;
    const auto c = rect->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const engine::Vec3 centre = (c[0] + c[2]) * 0.5f;
    // A rectangle 3 units high with heightAtScaleOne 1.5 gives scale 2.
    float scale = (c[1].y - c[0].y) / heightAtScaleOne;
    if (pressFeedback) scale *= pressFeedback->feedbackScale();
    const engine::Vec3 old = transform().position();
    transform().SetPosition(engine::Vec3(centre.x, centre.y, old.z));
    transform().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
}

}  // namespace tresselle
