#include "game/photos/sticker_drag.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

namespace {
// The pointer in the sticker's parent's space; false when there is none.
bool PointerInParent(const engine::RectTransform& rect, engine::Vec2 screen, engine::Vec2& local) {
    const engine::RectTransform* area = rect.parentRectTransform();
    return area && area->ScreenPointToLocalPoint(screen, local);
}
}  // namespace

void StickerDrag::OnPointerDown(engine::PointerEventData& e) {
    transform().SetAsLastSibling();
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Vec2 local;
    grabbed_ = rect && PointerInParent(*rect, e.position, local);
    // Where on the sticker the finger went down, so that it stays under the finger.
    if (grabbed_) grabOffset_ = rect->anchoredPosition() - local;
}

void StickerDrag::OnBeginDrag(engine::PointerEventData& e) { OnDrag(e); }

void StickerDrag::OnDrag(engine::PointerEventData& e) {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Vec2 local;
    if (!grabbed_ || !rect || !PointerInParent(*rect, e.position, local)) return;
    engine::Vec2 p = local + grabOffset_;
    // Anchored at the centre of the picture: keep the sticker's centre on it.
    const engine::UiRect r = rect->parentRectTransform()->rect();
    p.x = std::clamp(p.x, -r.width * 0.5f, r.width * 0.5f);
    p.y = std::clamp(p.y, -r.height * 0.5f, r.height * 0.5f);
    rect->SetAnchoredPosition(p);
}

}  // namespace tresselle
