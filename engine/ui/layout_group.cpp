/*
 * Works out positions for rows, columns and grids and hands them to PlaceChild. Each Arrange
 * gathers the active children, measures the content, resizes the group if fitContent is set, then
 * reads the group's rectangle again before aligning and placing. Positions run right and down from
 * the top-left corner until PlaceChild turns them into y-up anchored positions.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Children without a RectTransform are skipped too. The result refers to the member list, so the
// next call overwrites it.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    children_.clear();
    for (Transform* t : transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) children_.push_back(rt);
    }
    return children_;
}

// Keeps the child's pivot and converts the corner to a pivot position. A 100 x 40 child with pivot
// (0.5, 0.5) at x 10, y 20 gets the position (60, -40).
void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, Vec2 size) {
    const Vec2 pivot = child.pivot();
    // With both anchors on one point the anchor area has no size, so sizeDelta is the child's full
    // size.
    const Vec2 anchor{0, 1};
    const Vec2 pos{x + pivot.x * size.x, -(y + (1 - pivot.y) * size.y)};
    // Only write what changed, so a settled layout leaves the transforms alone.
    if (child.anchorMin() != anchor || child.anchorMax() != anchor || child.sizeDelta() != size ||
        child.anchoredPosition() != pos)
        child.Place(anchor, pivot, pos, size);
}

// Depends on the order of ChildAlignment, three to a row: MiddleRight is 5, which gives (1, 0.5).
// Reordering the enum would change the alignment.
Vec2 LayoutGroup::AlignmentFactor() const {
    const int a = static_cast<int>(childAlignment);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

void LinearLayoutGroup::Arrange() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    // Indices into Vec2, 0 for x and 1 for y, so one routine serves both rows and columns.
    const int main = horizontal_ ? 0 : 1, cross = 1 - main;
    std::vector<Vec2>& sizes = sizes_;
    sizes.clear();
    float total = 0;
    for (RectTransform* c : children) {
        // Measured before the group is resized, because the total decides the new size. Children
        // are later placed with these sizes, apart from a controlled cross size.
        sizes.push_back(c->rect().size());
        total += sizes.back()[main];
    }
    // Gaps lie between children only, so 3 children have 2. The empty check also stops the
    // unsigned size() - 1 from wrapping round.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    const float padMain = horizontal_ ? padding.left + padding.right : padding.top + padding.bottom;
    const float padCross = horizontal_ ? padding.top + padding.bottom : padding.left + padding.right;
    if (fitContent) {
        const float want = total + padMain;
        // The tolerance keeps rounding noise from triggering a resize, which would re-apply the
        // whole subtree on every pass.
        if (std::abs(rt->rect().size()[main] - want) > 1e-4f)
            rt->SetSizeWithCurrentAnchors(horizontal_ ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, want);
    }
    const Vec2 size = rt->rect().size();
    const Vec2 align = AlignmentFactor();
    const float crossAvail = size[cross] - padCross;
    // The free space is shared out by the alignment factor: 300 units of content centred in 500
    // without padding starts at 100. If the content is too long, the free space is negative and
    // centred content sticks out at both ends.
    float at = (horizontal_ ? padding.left : padding.top) + (size[main] - padMain - total) * align[main];
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        // A stretched child leaves no free cross space, so the cross alignment then has no effect.
        if (childControlCrossSize) s[cross] = crossAvail;
        const float crossAt = (horizontal_ ? padding.top : padding.left) + (crossAvail - s[cross]) * align[cross];
        if (horizontal_)
            PlaceChild(*children[i], at, crossAt, s);
        else
            PlaceChild(*children[i], crossAt, at, s);
        at += s[main] + spacing;
    }
}

glm::ivec2 GridLayoutGroup::GridSize(int n) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vec2 size = rt ? rt->rect().size() : Vec2(0);
    // k cells need k cells plus k - 1 gaps, so one gap is added before dividing: 320 wide with
    // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from losing
    // an exact fit, and the divisor's floor avoids dividing by zero.
    auto fit = [](float avail, float cell, float gap) {
        return std::max(1, static_cast<int>(std::floor((avail + gap + 1e-3f) / std::max(1e-3f, cell + gap))));
    };
    const int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        // Division rounded up: 7 children in 3 columns need 3 rows. No children still count as one
        // row, so an empty fitted grid keeps the height of one cell.
        rows = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, (n + rows - 1) / rows);
    } else if (startAxis == StartAxis::Horizontal) {
        cols = fit(size.x - padding.left - padding.right, cellSize.x, spacing.x);
        rows = std::max(1, (n + cols - 1) / cols);
    } else {
        rows = fit(size.y - padding.top - padding.bottom, cellSize.y, spacing.y);
        cols = std::max(1, (n + rows - 1) / rows);
    }
    return {cols, rows};
}

void GridLayoutGroup::Arrange() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    glm::ivec2 grid = GridSize(n);
    // The axis along which the grid grows is the one a fitted group resizes.
    const bool growsSideways = constraint == Constraint::FixedRowCount ||
                               (constraint == Constraint::Flexible && startAxis == StartAxis::Vertical);
    auto extent = [&](int cells, int axis) {
        return static_cast<float>(cells) * cellSize[axis] + static_cast<float>(std::max(0, cells - 1)) * spacing[axis];
    };
    if (fitContent) {
        if (growsSideways) {
            const float want = extent(grid.x, 0) + padding.left + padding.right;
            if (std::abs(rt->rect().width - want) > 1e-4f) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, want);
        } else {
            const float want = extent(grid.y, 1) + padding.top + padding.bottom;
            if (std::abs(rt->rect().height - want) > 1e-4f) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, want);
        }
        grid = GridSize(n);
    }
    const bool rowsFirst = startAxis == StartAxis::Horizontal;
    // Aligns the cells in use rather than the whole row: 2 children in a grid 5 columns wide are
    // centred as a block of 2.
    const int usedCols = rowsFirst ? std::min(grid.x, std::max(1, n)) : grid.x;
    const int usedRows = rowsFirst ? grid.y : std::min(grid.y, std::max(1, n));
    const Vec2 size = rt->rect().size();
    const Vec2 align = AlignmentFactor();
    const float x0 = padding.left + (size.x - padding.left - padding.right - extent(usedCols, 0)) * align.x;
    const float y0 = padding.top + (size.y - padding.top - padding.bottom - extent(usedRows, 1)) * align.y;
    for (int i = 0; i < n; ++i) {
        // With 3 columns filled row by row, child 5 lands in column 2, row 1; with 3 rows filled
        // column by column, in column 1, row 2. GridSize returns at least 1 for both, so neither
        // division is by zero.
        const int col = rowsFirst ? i % grid.x : i / grid.y;
        const int row = rowsFirst ? i / grid.x : i % grid.y;
        PlaceChild(*children[static_cast<size_t>(i)], x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
                   y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

}  // namespace engine
