#pragma once
// Layout groups place the active children of their object in a row, a column or a grid, every
// layout pass of the canvas. Children keep their own sizes (a grid gives them cellSize), get
// their top-left corner at the running position, and are anchored to the group's top-left
// corner. With fitContent the group resizes its own rectangle along the main axis to hold them
// all, which is what a scroll view's content wants.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where the block of children sits when it is smaller than the group.
enum class ChildAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                            LowerLeft, LowerCenter, LowerRight };

class LayoutGroup : public Component {
public:
    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool fitContent = false;

    // Places the children now (the canvas calls this every layout pass).
    virtual void Arrange() = 0;

protected:
    // The children that take part, in sibling order (a list this group keeps between passes).
    const std::vector<RectTransform*>& LayoutChildren() const;
    // Puts a child's top-left corner at (x, y) measured right and down from the group's
    // top-left corner, with the given size.
    static void PlaceChild(RectTransform& child, float x, float y, Vec2 size);
    Vec2 AlignmentFactor() const;

    // Storage reused by every pass, so a settled layout allocates nothing.
    mutable std::vector<RectTransform*> children_;
    std::vector<Vec2> sizes_;
};

// A row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Stretch children across the group (height of a row, width of a column).
    bool childControlCrossSize = false;

    void Arrange() override;

protected:
    explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

private:
    bool horizontal_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class StartAxis { Horizontal, Vertical };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Horizontal fills rows first (left to right, then down), vertical fills columns first.
    StartAxis startAxis = StartAxis::Horizontal;

    void Arrange() override;
    // Columns and rows for n children with the group's current size.
    glm::ivec2 GridSize(int n) const;
};

}  // namespace engine
