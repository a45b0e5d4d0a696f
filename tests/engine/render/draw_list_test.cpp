#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render_fixture.h"

namespace engine::testing {
namespace {

DrawItem Item(int layer, int order, float depth, int tag) {
    DrawItem i;
    i.sortingLayer = layer;
    i.sortingOrder = order;
    i.depth = depth;
    i.vertices.resize(static_cast<std::size_t>(tag));  // the tag rides in the vertex count
    return i;
}

TEST(DrawListSort, LayerThenOrderThenFarthestFirstThenSubmission) {
    DrawList list;
    list.Submit(Item(1, 0, 0, 1));
    list.Submit(Item(0, 5, 0, 2));
    list.Submit(Item(0, 5, 2, 3));  // same layer and order, farther: before 2
    list.Submit(Item(0, -1, 0, 4));
    list.Submit(Item(0, 5, 0, 5));  // ties with 2: after it
    list.Submit(Item(kUiLayerBase, -100, 9, 6));
    list.Submit(Item(0, 5, std::numeric_limits<float>::quiet_NaN(), 7));  // read as depth 0
    list.Sort();
    std::vector<std::size_t> tags;
    for (const DrawItem& i : list.items()) tags.push_back(i.vertices.size());
    EXPECT_EQ(tags, (std::vector<std::size_t>{4, 3, 2, 5, 7, 1, 6}));
    for (std::size_t k = 1; k < list.items().size(); ++k)
        EXPECT_NE(list.items()[k - 1].sequence, list.items()[k].sequence);
    list.Clear();
    EXPECT_TRUE(list.items().empty());
}

TEST(DrawListSort, QuadHasCornersInOrderWithTopOfTextureAtTheTop) {
    DrawList list;
    list.SubmitQuad(DrawSpace::Screen, 3, 4, 0, nullptr, {Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), Vec2(0, 0)},
                    {0.1f, 0.2f}, {0.3f, 0.4f}, {1, 0, 0, 1});
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& q = list.items()[0];
    EXPECT_EQ(q.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(q.vertices[0].uv, Vec2(0.1f, 0.4f));  // bottom-left: bottom of the texture
    EXPECT_EQ(q.vertices[2].uv, Vec2(0.3f, 0.2f));  // top-right: top of the texture
    EXPECT_EQ(q.sortingLayer, 3);
    EXPECT_EQ(q.sortingOrder, 4);
}

// Screen items: a drawable that submits what it is given.
class Fixed : public Drawable {
public:
    std::vector<DrawItem> items;
    void Submit(DrawList& list) override {
        for (const DrawItem& i : items) list.Submit(i);
    }
};

DrawItem ScreenRect(float x, float y, float w, float hgt, Color c, int order, std::optional<ClipRect> clip = {}) {
    DrawList l;
    l.SubmitQuad(DrawSpace::Screen, kUiLayerBase, order, 0, nullptr,
                 {Vec2(x, y + hgt), Vec2(x + w, y + hgt), Vec2(x + w, y), Vec2(x, y)}, {0, 0}, {1, 1}, c, clip);
    return l.items()[0];
}

using ScreenDrawTest = RenderTest;

TEST_F(ScreenDrawTest, ScreenItemsArePixelsFromTheTopLeftOverTheWorld) {
    AddSprite("world", WholeSprite(SolidTexture(100, 100, kRed), {0.5f, 0.5f}, 10), {0, 0, 0}, 32000);
    Fixed ui;
    ui.items.push_back(ScreenRect(10, 20, 100, 50, {0, 1, 0, 1}, -5));
    Renderer::AddDrawable(&ui);
    h.Step();
    Renderer::RemoveDrawable(&ui);
    EXPECT_EQ(r.Pixel(10, 20), kGreen);
    EXPECT_EQ(r.Pixel(109, 69), kGreen);
    EXPECT_EQ(r.Pixel(111, 40), kRed);  // the world sprite fills the screen behind
    EXPECT_EQ(r.Pixel(50, 72), kRed);
}

TEST_F(ScreenDrawTest, ClipRectangleLimitsWhatIsDrawn) {
    Fixed ui;
    ui.items.push_back(ScreenRect(0, 0, 200, 200, {0, 0, 1, 1}, 0, ClipRect{50, 60, 40, 30}));
    ui.items.push_back(ScreenRect(300, 0, 100, 100, {0, 1, 0, 1}, 0, ClipRect{300, 0, 0, 100}));  // empty
    ui.items.push_back(ScreenRect(300, 300, 100, 100, {1, 0, 0, 1}, 0));  // after a clipped one: unclipped
    Renderer::AddDrawable(&ui);
    h.Step();
    Renderer::RemoveDrawable(&ui);
    EXPECT_EQ(r.Pixel(50, 60), kBlue);
    EXPECT_EQ(r.Pixel(89, 89), kBlue);
    EXPECT_EQ(r.Pixel(49, 70), kBlack);
    EXPECT_EQ(r.Pixel(70, 91), kBlack);
    EXPECT_EQ(r.Pixel(10, 10), kBlack);
    EXPECT_EQ(r.Pixel(350, 50), kBlack);
    EXPECT_EQ(r.Pixel(350, 350), kRed);
    EXPECT_EQ(r.Count([](Rgb c) { return c == kBlue; }), 40 * 30);
}

TEST_F(ScreenDrawTest, BadIndicesDropOnlyTheirItem) {
    Fixed ui;
    DrawItem bad = ScreenRect(0, 0, 50, 50, {1, 0, 0, 1}, 0);
    bad.indices = {0, 1, 7};
    ui.items.push_back(bad);
    ui.items.push_back(ScreenRect(100, 100, 50, 50, {0, 1, 0, 1}, 1));
    Renderer::AddDrawable(&ui);
    h.Step();
    Renderer::RemoveDrawable(&ui);
    EXPECT_EQ(r.Pixel(10, 10), kBlack);
    EXPECT_EQ(r.Pixel(120, 120), kGreen);
}

TEST_F(ScreenDrawTest, WorldItemsNeedACamera) {
    AddSprite("world", WholeSprite(SolidTexture(100, 100, kRed)), {0, 0, 0});
    Fixed ui;
    ui.items.push_back(ScreenRect(0, 0, 10, 10, {0, 1, 0, 1}, 0));
    Renderer::AddDrawable(&ui);
    camera->SetEnabled(false);
    h.Step();
    Renderer::RemoveDrawable(&ui);
    EXPECT_EQ(r.Pixel(270, 480), kBlack);  // no camera: the world is not drawn, the UI is
    EXPECT_EQ(r.Pixel(5, 5), kGreen);
}

}  // namespace
}  // namespace engine::testing
