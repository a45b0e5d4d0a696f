#pragma once
// ScrollView: a content rectangle dragged inside a viewport that clips it.
//
// A drag moves the content along the enabled axes, held inside the viewport (it cannot be
// pulled past either end). After the finger lifts, the content keeps the speed it had and slows
// down by decelerationRate per second (0.135: it loses seven eighths of its speed each second),
// stopping at an end. A press stops a coasting list. Speeds are measured in real time so a
// paused game does not freeze a menu list.
//
// The normalised position is 0..1 on each axis: horizontally 0 shows the left end of the
// content, 1 the right end; vertically 0 the bottom, 1 the top. An axis whose content fits in
// the viewport reads 0 and cannot move. Setting it (or tweening it, see ui_tweens.h) stops any
// coasting, so a tween and a throw never fight.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    // The clipping window; this object's own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Raised with the normalised position whenever the content moves.
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // Content speed in viewport units per second.
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vec2(0); }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content and viewport rectangles in the viewport's space.
    UiRect ContentBounds() const;
    UiRect ViewBounds() const;
    // Moves the content by a viewport-space offset (only along the enabled axes), clamped.
    // Returns the part of the move that the ends refused.
    Vec2 MoveContent(Vec2 offset);
    Vec2 ClampOffset(Vec2 offset) const;
    void Notify();

    bool dragging_ = false;
    Vec2 velocity_{0, 0};
    Vec2 pointerStart_{0, 0};  // viewport space
    Vec2 contentStart_{0, 0};  // content anchored position
    Vec2 lastContentPos_{0, 0};
    bool haveLast_ = false;
};

}  // namespace engine
