#include "game/photos/sticker_drag.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

void StickerDrag::OnPointerDown(engine::PointerEventData&) { transform().SetAsLastSibling(); }

void StickerDrag::OnBeginDrag(engine::PointerEventData&) {}

void StickerDrag::OnDrag(engine::PointerEventData& e) {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::RectTransform* area = rect ? rect->parentRectTransform() : nullptr;
    engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (!rect || !area || !canvas || canvas->scaleFactor() <= 0) return;
    const engine::Vec2 moved = e.delta / canvas->scaleFactor();
    engine::Vec2 p = rect->anchoredPosition() + moved;
    // Anchored at the centre of the area: keep the centre on the picture.
    const engine::UiRect r = area->rect();
    p.x = std::clamp(p.x, -r.width * 0.5f, r.width * 0.5f);
    p.y = std::clamp(p.y, -r.height * 0.5f, r.height * 0.5f);
    rect->SetAnchoredPosition(p);
}

}  // namespace tresselle
