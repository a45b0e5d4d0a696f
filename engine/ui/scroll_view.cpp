/*
 * Moves a content rectangle inside a viewport by dragging, by coasting after release and by
 * setting a normalised position. ContentBounds and ViewBounds measure both rectangles in viewport
 * space; MoveContent and SetNormalizedPosition turn the wanted offset into the space of the
 * content's parent and raise onValueChanged. The drag handlers move the content, while LateUpdate
 * samples its speed during the drag and spends that speed once dragging_ is false.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/opacity_group.h"

namespace engine {

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollView::Awake() {
    RectTransform* v = View();
    if (v && !v->GetComponent<RectMask>()) v->gameObject().AddComponent<RectMask>();
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0);
}

UiRect ScrollView::ViewBounds() const {
    const RectTransform* v = View();
    return v ? v->rect() : UiRect{};
}

UiRect ScrollView::ContentBounds() const {
    const RectTransform* v = View();
    const RectTransform* c = content.get();
    if (!v || !c) return {};
    const Mat4 m = glm::inverse(v->LocalToCanvasMatrix()) * c->LocalToCanvasMatrix();
    const UiRect r = c->rect();
    // Under rotation or a negative scale any corner can be the outermost one, so all four are
    // transformed. The box starts inverted so that the first corner replaces both limits.
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 p : {r.min(), r.max(), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y)}) {
        const Vec4 q = m * Vec4(p, 0, 1);
        lo = glm::min(lo, Vec2(q.x, q.y));
        hi = glm::max(hi, Vec2(q.x, q.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Cuts an offset so that the content still covers the viewport. With the viewport at 0..400 and
// the content at -100..900, an offset of 150 would put the low edge at 50, so it is cut to 100.
Vec2 ScrollView::ClampOffset(Vec2 offset) const {
    const UiRect c = ContentBounds(), v = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        if (c.size()[a] <= v.size()[a]) {
            offset[a] = 0;  // it fits: nothing to scroll
            continue;
        }
        const float lo = c.min()[a] + offset[a], hi = c.max()[a] + offset[a];
        // The content is larger than the viewport here, so it cannot leave a gap at both ends at
        // once and one correction is enough.
        if (lo > v.min()[a]) offset[a] = v.min()[a] - c.min()[a];
        else if (hi < v.max()[a]) offset[a] = v.max()[a] - c.max()[a];
    }
    return offset;
}

Vec2 ScrollView::MoveContent(Vec2 offset) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return offset;
    // Zeroed before clamping, so a disabled axis is not reported to the caller as refused
    // movement.
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    const Vec2 allowed = ClampOffset(offset);
    if (allowed.x != 0 || allowed.y != 0) {
        // From the viewport's space into the space the content is positioned in.
        Mat4 parent(1.0f);
        if (const RectTransform* p = c->parentRectTransform()) parent = p->LocalToCanvasMatrix();
        // The zero w makes this a direction: rotation and scale apply to it, translation does not.
        const Vec4 d = glm::inverse(parent) * v->LocalToCanvasMatrix() * Vec4(allowed, 0, 0);
        c->SetAnchoredPosition(c->anchoredPosition() + Vec2(d.x, d.y));
        Notify();
    }
    return offset - allowed;
}

void ScrollView::Notify() { onValueChanged.Raise(normalizedPosition()); }

// The distance scrolled divided by the room to scroll. Content 1000 wide in a viewport 400 wide
// has 600 of room; with its left edge 300 to the left of the viewport's, x is 0.5.
Vec2 ScrollView::normalizedPosition() {
    const UiRect c = ContentBounds(), v = ViewBounds();
    Vec2 out(0);
    for (int a = 0; a < 2; ++a) {
        const float room = c.size()[a] - v.size()[a];
        if (room > 1e-4f) out[a] = (v.min()[a] - c.min()[a]) / room;
    }
    return out;
}

// The inverse of normalizedPosition: 0.25 with 600 of room puts the content's low edge 150 before
// the viewport's. The horizontal and vertical flags are not consulted, so this also moves an axis
// that dragging leaves alone.
void ScrollView::SetNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return;
    velocity_ = Vec2(0);
    const UiRect cb = ContentBounds(), vb = ViewBounds();
    Vec2 offset(0);
    for (int a = 0; a < 2; ++a) {
        const float room = cb.size()[a] - vb.size()[a];
        if (room <= 1e-4f) continue;
        offset[a] = vb.min()[a] - Clamp01(p[a]) * room - cb.min()[a];
    }
    if (offset.x == 0 && offset.y == 0) return;
    Mat4 parent(1.0f);
    if (const RectTransform* pr = c->parentRectTransform()) parent = pr->LocalToCanvasMatrix();
    const Vec4 d = glm::inverse(parent) * v->LocalToCanvasMatrix() * Vec4(offset, 0, 0);
    c->SetAnchoredPosition(c->anchoredPosition() + Vec2(d.x, d.y));
    Notify();
}

void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vec2(0); }

void ScrollView::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content) return;
    if (!v->ScreenPointToLocalPoint(e.position, pointerStart_)) return;
    contentStart_ = ContentBounds().min();
    // Gives LateUpdate a starting point, so the first speed sample covers movement since the grab
    // and not since an older frame.
    lastContentPos_ = contentStart_;
    haveLast_ = true;
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    Vec2 local;
    if (!View()->ScreenPointToLocalPoint(e.position, local)) return;
    // The content follows the finger from where the drag began, held inside the ends.
    const Vec2 target = contentStart_ + (local - pointerStart_);
    // The target is absolute, so the current corner is subtracted. Nothing accumulates between
    // events: after a pull past an end, the content waits until the finger comes back to the
    // matching point.
    MoveContent(target - ContentBounds().min());
}

void ScrollView::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollView::LateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0 || !content || !View()) return;
    const Vec2 pos = ContentBounds().min();
    if (dragging_) {
        // Blends in the newest speed: a frame of 0.02 s contributes 20%, one of 0.1 s or longer
        // replaces the old value. A finger held still draws the speed towards zero, so a pause
        // before release weakens the throw.
        if (inertia && haveLast_) velocity_ = glm::mix(velocity_, (pos - lastContentPos_) / dt, std::min(1.0f, dt * 10));
    } else if (velocity_.x != 0 || velocity_.y != 0) {
        if (!inertia) {
            velocity_ = Vec2(0);
        } else {
            // The power of dt makes the slowdown independent of frame rate: two frames of 0.01 s
            // multiply to the same factor as one of 0.02 s.
            velocity_ *= std::pow(decelerationRate, dt);
            // Repeated multiplication only approaches zero, so an axis slower than 1 unit per
            // second is stopped outright.
            for (int a = 0; a < 2; ++a)
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
            const Vec2 refused = MoveContent(velocity_ * dt);
            // Coasting into an end stops there.
            for (int a = 0; a < 2; ++a)
                if (refused[a] != 0) velocity_[a] = 0;
        }
    }
    lastContentPos_ = ContentBounds().min();
    haveLast_ = true;
}

}  // namespace engine
