/*
 * Tests whether a point or the shower's water reaches the bubble, and returns rinsed bubbles to
 * the controller. Rinsing needs the tool flag, a live controller and its Shower pointer.
 */
#include "game/tools/shampoo_bubble.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/hair/hair.h"

namespace tresselle {

void ShampooBubble::Awake() {
    _transform = &transform();
}

bool ShampooBubble::IsWithinBoundingBox(engine::Vec3 target) const {
    const engine::Vec3 p = transform().position();
    const engine::Vec2 d(p.x - target.x, p.y - target.y);
    return glm::dot(d, d) <= kCoverRadius * kCoverRadius;
}

void ShampooBubble::Instance_onToolChanged(HairController::Tool tool) {
    isThisToolSelected = tool == HairController::Tool::Shower;
}

void ShampooBubble::DestroyObject() {
    if (HairController::instance) HairController::instance->RemoveBubble(this);
}

void ShampooBubble::OnMouseLeftClickHoldInUpdate() {
    if (!isThisToolSelected) return;
    HairController* hc = HairController::instance;
    if (!hc) return;
    const engine::Transform* shower = hc->Shower;
    if (!shower) return;
    const float sx = shower->position().x;
    const float x = transform().position().x;
    // Only x counts, so height does not matter: with the head at 1.0, a bubble at 1.2 is rinsed
    // and one at 1.4 stays.
    if (!(x > sx - kRinseHalfWidth && x < sx + kRinseHalfWidth)) return;
    // The strand lets go first, because a pooled bubble can be handed to another strand.
    if (parentHair) parentHair->RemoveBubble(this);
    DestroyObject();
}

}  // namespace tresselle
