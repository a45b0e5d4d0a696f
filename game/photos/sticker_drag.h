#pragma once
// StickerDrag: lets a placed sticker be dragged about with the finger, its centre kept inside
// the rectangle it was placed in. A press lifts it above the other stickers.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_system.h"

namespace tresselle {

class StickerDrag : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler {
public:
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

private:
    bool grabbed_ = false;
    engine::Vec2 grabOffset_{0, 0};
};

}  // namespace tresselle
