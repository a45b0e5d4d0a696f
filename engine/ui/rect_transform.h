#pragma once
// RectTransform: the anchored rectangle of a user-interface element.
//
// Units are reference-canvas units (1080 x 1920 for a full portrait screen before scaling), y up.
// The parent's rectangle and this element's anchors (normalised points of the parent rectangle)
// give an anchor area; sizeDelta is how much bigger than that area this rectangle is, and
// anchoredPosition is where the pivot sits relative to the anchor reference point (the pivot
// interpolated inside the anchor area). The element's object Transform is the truth for where it
// is: this component writes the pivot position into the local position, and when something else
// moves the Transform (a tween, SetPosition) it reads the change back as a new anchoredPosition.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// A rectangle in some local space: x, y is the bottom-left corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition();
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // Corner offsets from the anchor area (bottom-left and top-right).
    Vec2 offsetMin();
    Vec2 offsetMax();
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Makes the rectangle exactly this wide or tall with the anchors it has.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // One-call set-up for builders: fixed anchors at `anchor`, pivot, position and size.
    void Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
    // Fills the parent rectangle, inset by the given margins (left, bottom, right, top).
    void Stretch(Vec4 margins = Vec4(0));

    // The rectangle in this element's own space (relative to its pivot).
    UiRect rect() const;
    // The parent rectangle this element is laid out in (zero when there is none).
    UiRect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Corners (bottom-left, top-left, top-right, bottom-right) in canvas units of the canvas
    // root, in screen pixels (bottom-left origin), and in world units as the main camera sees
    // them (so Camera::WorldToScreenPoint gives back the screen corners).
    std::array<Vec2, 4> GetCanvasCorners() const;
    std::array<Vec2, 4> GetScreenCorners() const;
    std::array<Vec3, 4> GetWorldCorners() const;

    // This element's local space to the canvas root's units, through every parent's Transform.
    Mat4 LocalToCanvasMatrix() const;
    // The root canvas of the tree (the topmost Canvas above, this object included), or null.
    Canvas* rootCanvas() const;

    // Screen pixel (bottom-left origin) to this element's local space; false when there is no
    // canvas or the element is flattened to nothing.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Writes the pivot position into the Transform (reading back any outside move first).
    // Canvases call this every layout pass; setters call it at once.
    void Apply();

    // While one is open, each rectangle is worked out once and remembered until a rectangle
    // setter runs. Canvases open one for their layout pass, for drawing and for hit tests,
    // where nothing runs that reparents, adds components or changes a canvas or the screen.
    class CacheScope {
    public:
        CacheScope();
        ~CacheScope();
        CacheScope(const CacheScope&) = delete;
        CacheScope& operator=(const CacheScope&) = delete;
    };

protected:
    void Awake() override;
    void OnEnable() override;

private:
    friend class Canvas;
    Vec2 AnchorReference(const UiRect& parent) const;
    void AdoptOutsideMove();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{0, 0};
    // What Apply last wrote, to notice a Transform moved by someone else.
    Vec2 writtenLocal_{0, 0};
    Vec2 writtenReference_{0, 0};
    bool written_ = false;
    mutable UiRect cachedRect_;
    mutable std::uint64_t cachedFor_ = 0;
    // The canvas root drives its own rectangle (the scaled screen).
    bool drivenByCanvas_ = false;
    Vec2 drivenSize_{0, 0};
};

// The local matrix of a Transform (translation, rotation, scale), without its parents.
Mat4 LocalMatrix(const Transform& t);

}  // namespace engine
