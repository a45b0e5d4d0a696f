#pragma once
// DragWindow: a panel the finger can pick up and move. A press brings it to the front of its
// siblings; a drag moves it by the finger's movement in canvas units, so it stays under the
// finger whatever the canvas scale.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

class DragWindow : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> dragRectTransform;  // defaults to the parent's rectangle
    engine::Ref<engine::Canvas> canvas;                    // found above when not set

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;
};

}  // namespace tresselle
