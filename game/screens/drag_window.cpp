/*
 * Moves a window by adding the pointer's movement to its anchored position. Awake settles which
 * rectangle to move and which canvas gives the scale; the two pointer handlers then work with
 * those.
 */
#include "game/screens/drag_window.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace tresselle {

void DragWindow::Awake() {
    engine::Transform* parent = transform().parent();
    // A rectangle set beforehand is kept. With none set and no parent to take one from, presses
    // and drags do nothing.
    if (!dragRectTransform && parent) dragRectTransform = parent->gameObject().GetComponent<engine::RectTransform>();
    if (canvas) return;
    // The root canvas first; a window on a nested canvas finds the nearest one above it.
    if (auto* rt = GetComponent<engine::RectTransform>(); rt && rt->rootCanvas()) {
        canvas = rt->rootCanvas();
        return;
    }
    for (engine::Transform* t = parent; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) {
            canvas = c;
            return;
        }
}

void DragWindow::OnPointerDown(engine::PointerEventData&) {
    if (dragRectTransform) dragRectTransform->transform().SetAsLastSibling();
}

void DragWindow::OnDrag(engine::PointerEventData& e) {
    if (!dragRectTransform) return;
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // The movement is divided by the canvas scale: 30 pixels at a scale of 1.5 move the window 20
    // units. A missing canvas or a scale of zero counts as 1.
    dragRectTransform->SetAnchoredPosition(dragRectTransform->anchoredPosition() + e.delta / scale);
}

}  // namespace tresselle
