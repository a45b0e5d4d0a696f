/*
 * Layout is checked from the canvas scale factor, through anchors, pivots and world positions, to
 * layout groups and the vertices finally drawn. Scenes are built on a harness of a chosen or
 * default screen size, and rectangles are then read back and compared with sums worked out by
 * hand. Expected values are in canvas units, with screen results multiplied by the scale factor.
 * Anchored rectangles are read straight after a change, while layout groups need a Rebuild or
 * Submit of the canvas to place their children.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_build.h"
#include "support/harness.h"

namespace engine {
namespace {

using testing::HarnessOptions;
using testing::SceneHarness;


HarnessOptions Screen(int w, int h) {
    HarnessOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// Screen rectangle (bottom-left origin) of an element: min and max corners.
struct ScreenBox {
    Vec2 min, max;
};
// Corner 0 is the bottom left and corner 2 the top right, with 1 the top left between them. Two
// opposite corners describe the box only for elements that are not rotated.
ScreenBox BoxOf(const RectTransform& rt) {
    const auto c = rt.GetScreenCorners();
    return {c[0], c[2]};
}

TEST(CanvasTest, ScaleFactorBlendsWidthAndHeight) {
    struct Case {
        int w, h;
        float match, factor;
    };
    // On 1080x1080 the width ratio is 1 and the height ratio 1080 / 1920 = 0.5625. Half match
    // gives 0.75, their geometric mean (the square root of 0.5625); a plain average would give
    // 0.78125. At 9:16 both ratios agree, so match has no effect.
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},    {540, 960, 1.0f, 0.5f},   {1080, 1080, 0.0f, 1.0f},
        {1080, 1080, 1.0f, 0.5625f}, {1080, 1080, 0.5f, 0.75f}, {2160, 3840, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
        SceneHarness h(Screen(c.w, c.h));
        Canvas* canvas = nullptr;
        h.Build([&] { canvas = CreateCanvas("UI"); });
        // Set after the scene is built and read without a Step, so the scale factor must follow
        // the field at once.
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5);
        // Canvas size times factor gives back the screen: 1080x1080 at 0.75 is a canvas of
        // 1440x1440 units.
        EXPECT_NEAR(canvas->size().x * c.factor, static_cast<float>(c.w), 1e-2);
        EXPECT_NEAR(canvas->size().y * c.factor, static_cast<float>(c.h), 1e-2);
        const Vec2 px{100, 700};
        // Converting to canvas units and back must return the same pixel, so the two functions are
        // inverses.
        EXPECT_NEAR(glm::length(canvas->CanvasToScreen(canvas->ScreenToCanvas(px)) - px), 0, 1e-3);
    }
}

TEST(RectTransformTest, AnchoredRectanglesLandWhereTheirAnchorsSay) {
    struct Case {
        const char* what;
        Vec2 anchor, pivot, position, size;
        // Expected in reference pixels, bottom-left origin, on a 9:16 screen.
        Vec2 min, max;
    };
    // For the inset corner case, the anchor is at (1080, 1920) and the position moves the pivot to
    // (1060, 1880). That pivot is the rectangle's own top right, so subtracting the size of 200
    // gives a minimum of (860, 1680).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {-20, -40}, {200, 200}, {860, 1680}, {1060, 1880}},
        {"bottom-left, pivot centre", {0, 0}, {0.5f, 0.5f}, {100, 100}, {200, 200}, {0, 0}, {200, 200}},
        {"top edge centre, hanging", {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 300}, {0, 1620}, {1080, 1920}},
    };
    for (const auto& [w, hgt] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        // Both screens are 9:16, so width alone gives the scale: 0.5 for 540 and 1 for 1080. This
        // shortcut would not hold for other shapes.
        const float k = static_cast<float>(w) / 1080.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " on " << w << "x" << hgt);
            SceneHarness h(Screen(w, hgt));
            RectTransform* rt = nullptr;
            h.Build([&] { rt = CreateRect("R", CreateCanvas("UI")->transform(), c.anchor, c.pivot, c.position, c.size); });
            const ScreenBox b = BoxOf(*rt);
            EXPECT_NEAR(b.min.x, c.min.x * k, 1e-2);
            EXPECT_NEAR(b.min.y, c.min.y * k, 1e-2);
            EXPECT_NEAR(b.max.x, c.max.x * k, 1e-2);
            EXPECT_NEAR(b.max.y, c.max.y * k, 1e-2);
        }
    }
}

TEST(RectTransformTest, CornerAnchorsFollowAScreenOfAnotherShape) {
    // 600 x 800 with the default half-and-half match: the canvas is wider than the reference.
    SceneHarness h(Screen(600, 800));
    RectTransform *topRight = nullptr, *stretched = nullptr;
    Canvas* canvas = nullptr;
    h.Build([&] {
        canvas = CreateCanvas("UI");
        topRight = CreateRect("Home", canvas->transform(), {1, 1}, {1, 1}, {-20, -20}, {200, 200});
        stretched = CreateStretched("Bar", canvas->transform());
        // The insets run left, bottom, right, top: the checks below expect the minimum corner at
        // (10, 20), the width reduced by 10 + 30 and the height by 20 + 40.
        stretched->Stretch({10, 20, 30, 40});
    });
    // The ratios are 600 / 1080 = 0.556 and 800 / 1920 = 0.417, so k is about 0.481 and the canvas
    // about 1247 x 1663 units.
    const float k = canvas->scaleFactor();
    const ScreenBox b = BoxOf(*topRight);
    EXPECT_NEAR(b.max.x, 600 - 20 * k, 1e-2);
    EXPECT_NEAR(b.max.y, 800 - 20 * k, 1e-2);
    EXPECT_NEAR(b.max.x - b.min.x, 200 * k, 1e-2);
    const UiRect r = stretched->rect();
    EXPECT_NEAR(r.width, canvas->size().x - 40, 1e-2);
    EXPECT_NEAR(r.height, canvas->size().y - 60, 1e-2);
    const ScreenBox s = BoxOf(*stretched);
    EXPECT_NEAR(s.min.x, 10 * k, 1e-2);
    EXPECT_NEAR(s.min.y, 20 * k, 1e-2);
}

TEST(RectTransformTest, WorldPositionsAreWhatTheCameraSees) {
    SceneHarness h;
    RectTransform *slot = nullptr, *outline = nullptr;
    h.Build([&] {
        SceneObject* cam = World::Get().Create("Main Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Canvas* c = CreateCanvas("UI");
        // The row hangs from the canvas's bottom centre and the slot from the row's left middle,
        // so the slot's world position passes through two different anchors.
        RectTransform* row = CreateRect("Slots", c->transform(), {0.5f, 0}, {0.5f, 0}, {0, 300}, {900, 200});
        slot = CreateRect("Slot2", row->transform(), {0, 0.5f}, {0.5f, 0.5f}, {700, 0}, {150, 150});
        outline = CreateRect("Outline", c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 170});
    });
    h.Step();
    const auto world = slot->GetWorldCorners();
    const auto screen = slot->GetScreenCorners();
    // Projecting each world corner through the main camera must give the pixel that the element
    // reports itself, so interface and world objects can be lined up.
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = Camera::main()->WorldToScreenPoint(world[static_cast<size_t>(i)]);
        EXPECT_NEAR(p.x, screen[static_cast<size_t>(i)].x, 1e-2);
        EXPECT_NEAR(p.y, screen[static_cast<size_t>(i)].y, 1e-2);
    }

    // Moving one element to another's world position is read back as its anchored position.
    outline->transform().SetPosition(slot->transform().position());
    h.Step();
    const Vec3 a = outline->transform().position(), b = slot->transform().position();
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    // Slot centre: row bottom-centre (0, -960 + 300) + row-left offset (-450 + 700, 100).
    EXPECT_NEAR(outline->anchoredPosition().x, 250, 1e-2);
    EXPECT_NEAR(outline->anchoredPosition().y, -560, 1e-2);

    // A transform tween on a UI element moves it the same way.
    Tweens::MoveLocal(outline->transform(), {-100, 0, 0}, 0.2f);
    // Advancing 0.3 past a tween of 0.2 makes sure it has ended. The outline is anchored and
    // pivoted at the canvas centre, so its local position and anchored position are the same
    // numbers.
    h.Advance(0.3);
    EXPECT_NEAR(outline->anchoredPosition().x, -100, 1e-2);
    EXPECT_NEAR(outline->anchoredPosition().y, 0, 1e-2);
}

TEST(RectTransformTest, ChildrenFollowAParentThatResizes) {
    SceneHarness h;
    RectTransform *panel = nullptr, *corner = nullptr;
    h.Build([&] {
        Canvas* c = CreateCanvas("UI");
        panel = CreateRect("Panel", c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        corner = CreateRect("Close", panel->transform(), {1, 1}, {1, 1}, {0, 0}, {50, 50});
    });
    // The corners are read with no Step or Rebuild in between, so the child must see the new size
    // immediately. The panel's right edge is 540 + 800 / 2 = 940 reference pixels, or 470 on the
    // 540-wide screen.
    panel->SetSizeDelta({800, 600});
    const ScreenBox b = BoxOf(*corner);
    EXPECT_NEAR(b.max.x, (540 + 400) * 0.5f, 1e-2);
    EXPECT_NEAR(b.max.y, (960 + 300) * 0.5f, 1e-2);
}

TEST(LayoutGroupTest, RowsColumnsAndGridsPlaceTheirChildren) {
    SceneHarness h;
    RectTransform *row = nullptr, *column = nullptr, *grid = nullptr;
    std::vector<RectTransform*> rowKids, columnKids, gridKids;
    Canvas* canvas = nullptr;
    h.Build([&] {
        canvas = CreateCanvas("UI");
        row = CreateRect("Row", canvas->transform(), {0, 1}, {0, 1}, {0, 0}, {100, 100});
        auto* hl = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        // The first two values pad left and right, as the width check needs 10 on both sides; the
        // 5 appears as the offset from the top.
        hl->padding = {10, 10, 5, 5};
        hl->spacing = 20;
        hl->fitContent = true;
        // The items are anchored to the centre, yet the checks expect them packed from the row's
        // top left: the group overrides the placement they were created with.
        for (int i = 0; i < 3; ++i) rowKids.push_back(CreateRect("Item", row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}));
        // An inactive child must take no room; if counted, it would widen the row by 100 plus a
        // gap of 20.
        RectTransform* hidden = CreateRect("Hidden", row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        hidden->gameObject().SetActive(false);

        column = CreateRect("Column", canvas->transform(), {0, 1}, {0, 1}, {0, -500}, {300, 400});
        auto* vl = column->gameObject().AddComponent<VerticalLayoutGroup>();
        vl->spacing = 10;
        vl->childAlignment = ChildAlignment::MiddleCenter;
        for (int i = 0; i < 2; ++i) columnKids.push_back(CreateRect("Entry", column->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}));

        grid = CreateRect("Grid", canvas->transform(), {0, 1}, {0, 1}, {0, -1000}, {500, 100});
        auto* gl = grid->gameObject().AddComponent<GridLayoutGroup>();
        gl->cellSize = {100, 100};
        gl->spacing = {10, 10};
        // At 500 units wide the grid could fit four cells in a row, so the two columns come from
        // this constraint and not from the width.
        gl->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        gl->constraintCount = 2;
        gl->fitContent = true;
        for (int i = 0; i < 3; ++i) gridKids.push_back(CreateRect("Cell", grid->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}));
    });
    canvas->Rebuild();

    // Corners relative to the group's own top-left corner, in canvas units, y down.
    auto topLeftIn = [](const RectTransform& group, const RectTransform& child) {
        // Corner 1 is the top left. Canvas y points up, so the y difference is taken as group
        // minus child to count downwards.
        const Vec2 g = group.GetCanvasCorners()[1], c = child.GetCanvasCorners()[1];
        return Vec2(c.x - g.x, g.y - c.y);
    };
    EXPECT_NEAR(row->rect().width, 10 + 100 * 3 + 20 * 2 + 10, 1e-3) << "the row fits its active children";
    for (int i = 0; i < 3; ++i) {
        const Vec2 p = topLeftIn(*row, *rowKids[static_cast<size_t>(i)]);
        // Each step is the item width plus spacing, 100 + 20, giving 10, 130 and 250.
        EXPECT_NEAR(p.x, 10 + 120 * i, 1e-3);
        EXPECT_NEAR(p.y, 5, 1e-3);
    }
    // Two 100-unit entries and a 10-unit gap centred in 300 x 400.
    EXPECT_NEAR(topLeftIn(*column, *columnKids[0]).x, 100, 1e-3);
    // The entries use 100 + 10 + 100 = 210 of 400, leaving 190, so 95 goes above the first; the
    // second starts 110 further down.
    EXPECT_NEAR(topLeftIn(*column, *columnKids[0]).y, 95, 1e-3);
    EXPECT_NEAR(topLeftIn(*column, *columnKids[1]).y, 205, 1e-3);
    // Three cells in two columns: the third starts the second row, and the grid grows to hold it.
    EXPECT_NEAR(grid->rect().height, 210, 1e-3);
    const Vec2 cells[] = {{0, 0}, {110, 0}, {0, 110}};
    for (int i = 0; i < 3; ++i) {
        const Vec2 p = topLeftIn(*grid, *gridKids[static_cast<size_t>(i)]);
        EXPECT_NEAR(p.x, cells[i].x, 1e-3);
        EXPECT_NEAR(p.y, cells[i].y, 1e-3);
        // The cells were created 10 x 10, so the group's cellSize sets their size as well as their
        // place.
        EXPECT_EQ(gridKids[static_cast<size_t>(i)]->rect().size(), Vec2(100, 100));
    }

    // A child switched off leaves its place to the next.
    rowKids[0]->gameObject().SetActive(false);
    // The pass has to run again before the row closes the gap. Its width then falls from 360 to
    // 240.
    canvas->Rebuild();
    EXPECT_NEAR(topLeftIn(*row, *rowKids[1]).x, 10, 1e-3);
    EXPECT_NEAR(row->rect().width, 10 + 100 * 2 + 20 + 10, 1e-3);
}


// Rectangles are remembered through a layout pass and a draw; a group that resizes itself in the
// pass must be seen at its new size by the rest of that same pass and by the draw.
TEST(LayoutGroupTest, ASizeChangedInThePassReachesTheRestOfThePassAndTheDraw) {
    SceneHarness h;
    Canvas* canvas = nullptr;
    RectTransform *outer = nullptr, *inner = nullptr, *first = nullptr, *second = nullptr;
    Image* fill = nullptr;
    h.Build([&] {
        canvas = CreateCanvas("UI");
        outer = CreateRect("Outer", canvas->transform(), {0, 1}, {0, 1}, {0, 0}, {10, 10});
        auto* ol = outer->gameObject().AddComponent<HorizontalLayoutGroup>();
        ol->fitContent = true;
        inner = CreateRect("Inner", outer->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 50});
        auto* il = inner->gameObject().AddComponent<HorizontalLayoutGroup>();
        il->fitContent = true;
        il->childAlignment = ChildAlignment::MiddleCenter;  // places from the group's own width
        first = CreateRect("First", inner->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        second = CreateRect("Second", inner->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        // The only graphic in the scene. Stretched over First, it makes that item's width visible
        // in the drawn vertices.
        fill = CreateImage("Fill", first->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fill->rectTransform()->Stretch();
        CreateRect("Spacer", outer->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    });
    canvas->Rebuild();
    // The starting point is an inner width of 100 + 100 = 200 plus the 100-unit spacer. If this is
    // wrong the later widths prove nothing, so the test stops here.
    ASSERT_NEAR(outer->rect().width, 300, 1e-3);

    first->SetSizeDelta({200, 50});
    canvas->Rebuild();  // one pass
    EXPECT_NEAR(inner->rect().width, 300, 1e-3);
    EXPECT_NEAR(outer->rect().width, 400, 1e-3) << "the outer group saw the inner one's new width";
    // Middle alignment depends on the inner group's own width. Placing 300 units of content with
    // the old width of 200 would start the first item at (200 - 300) / 2 = -50 instead of 0.
    const float left = inner->GetCanvasCorners()[0].x;
    EXPECT_NEAR(first->GetCanvasCorners()[0].x - left, 0, 1e-3);
    EXPECT_NEAR(second->GetCanvasCorners()[0].x - left, 200, 1e-3);

    // The draw builds the fill from the first item's new width: 200 units, 100 pixels at 540 wide.
    first->SetSizeDelta({160, 50});
    // No Rebuild comes between the resize and Submit, so Submit itself must bring the layout up to
    // date. At scale 0.5, the 160 units are drawn 80 pixels wide.
    DrawList list;
    canvas->Submit(list);
    // The limits start far outside the screen and the wrong way round, so the first vertex
    // replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (const DrawItem& item : list.items())
        for (const DrawVertex& v : item.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_NEAR(hi - lo, 160 * canvas->scaleFactor(), 1e-2);
    // Submit also updated the outer group: 160 + 100 for the inner items and 100 for the spacer.
    EXPECT_NEAR(outer->rect().width, 360, 1e-3);
}

}  // namespace
}  // namespace engine
