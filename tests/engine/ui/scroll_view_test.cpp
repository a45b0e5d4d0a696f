#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_tweens.h"
#include "support/harness.h"

namespace engine {
namespace {

using testing::SceneHarness;

// A 600 x 400 viewport in the middle of the reference screen (reference x 240..840,
// y 760..1160) over a 1800-unit-wide strip: 1200 units of travel.
struct Strip {
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    Canvas* canvas = nullptr;
    Button* inside = nullptr;  // a button on the strip, under the viewport at the start
    Button* beyond = nullptr;  // a button on the strip, outside the viewport at the start
};

Strip BuildStrip(SceneHarness& h) {
    Strip s;
    h.Build([&] {
        s.canvas = CreateCanvas("UI");
        Image* viewport = CreateImage("Viewport", s.canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        s.content = CreateRect("Content", viewport->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {1800, 400});
        s.inside = CreateButton("Inside", s.content->transform(), {0, 0.5f}, {0, 0.5f}, {100, 0}, {200, 200});
        s.beyond = CreateButton("Beyond", s.content->transform(), {0, 0.5f}, {0, 0.5f}, {900, 0}, {200, 200});
        s.view = viewport->gameObject().AddComponent<ScrollView>();
        s.view->content = s.content;
        s.view->vertical = false;
    });
    h.Step();
    return s;
}

void MoveUi(SceneHarness& h, Vec2 reference) { h.MoveScreen(h.UiToScreen(reference)); }

// Press at `from`, glide to `to` in `frames` frames, release.
void DragUi(SceneHarness& h, Vec2 from, Vec2 to, int frames) {
    h.PressUi(from);
    h.Step();
    for (int i = 1; i <= frames; ++i) {
        MoveUi(h, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        h.Step();
    }
    h.Release();
    h.Step();
}

TEST(ScrollViewTest, DragMovesTheContentAndInertiaCarriesItOn) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    EXPECT_FLOAT_EQ(s.view->horizontalNormalizedPosition(), 0);

    DragUi(h, {700, 960}, {400, 960}, 15);  // 300 units left in a quarter of a second
    const float released = s.content->anchoredPosition().x;
    EXPECT_LT(released, -250.0f) << "the content follows the finger";
    EXPECT_GT(released, -300.5f) << "and no further than the finger went";
    EXPECT_LT(s.view->velocity().x, -200.0f);

    h.Step(10);
    const float coasting = s.content->anchoredPosition().x;
    EXPECT_LT(coasting, released - 50.0f) << "it keeps moving after the release";
    h.Advance(5);
    EXPECT_EQ(s.view->velocity(), Vec2(0));
    const float rest = s.content->anchoredPosition().x;
    h.Step(5);
    EXPECT_EQ(s.content->anchoredPosition().x, rest) << "and comes to rest";
    EXPECT_GE(rest, -1200.0f);
}

TEST(ScrollViewTest, HeldAtBothEnds) {
    SceneHarness h;
    Strip s = BuildStrip(h);

    DragUi(h, {400, 960}, {800, 960}, 10);  // pull right at the left end
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, 0);
    h.Step(30);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, 0);

    // A hard throw to the left ends exactly at the right end and stays there.
    for (int i = 0; i < 3; ++i) DragUi(h, {820, 960}, {260, 960}, 4);
    h.Advance(3);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, -1200.0f);
    EXPECT_FLOAT_EQ(s.view->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(s.view->velocity(), Vec2(0));
}

TEST(ScrollViewTest, VerticalDragIgnoredOnAHorizontalList) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    DragUi(h, {540, 800}, {540, 1100}, 10);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().y, 0);
}

TEST(ScrollViewTest, DraggingFromAButtonScrollsWithoutClicking) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    int clicks = 0;
    s.inside->onClick.Subscribe([&] { ++clicks; });
    // "Inside" covers reference x 340..540 at the start.
    h.TapUi({440, 960});
    EXPECT_EQ(clicks, 1);
    DragUi(h, {440, 960}, {300, 960}, 8);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.inside->isPressed());
    EXPECT_LT(s.content->anchoredPosition().x, -100.0f);
}

TEST(ScrollViewTest, ViewportClipsDrawingAndTouches) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    int beyondClicks = 0;
    s.beyond->onClick.Subscribe([&] { ++beyondClicks; });
    // "Beyond" sits at content x 900..1100, reference x 1140..1340: off the viewport and, in
    // part, off the screen.
    h.TapUi({1000, 960});
    EXPECT_EQ(beyondClicks, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));

    s.canvas->Rebuild();
    const CanvasEntry* entry = nullptr;
    for (const CanvasEntry& e : s.canvas->entries())
        if (e.graphic.get() == s.beyond->GetComponent<Image>()) entry = &e;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->clip.has_value());
    // The viewport on a 540 x 960 screen: x 120..420, y 380..580 from the top.
    EXPECT_NEAR(entry->clip->x, 120, 1e-3);
    EXPECT_NEAR(entry->clip->y, 380, 1e-3);
    EXPECT_NEAR(entry->clip->w, 300, 1e-3);
    EXPECT_NEAR(entry->clip->h, 200, 1e-3);

    // Scrolled into view, it takes touches.
    s.view->SetHorizontalNormalizedPosition(0.75f);  // content x -900: "Beyond" at reference x 240..440
    h.Step();
    h.TapUi({340, 960});
    EXPECT_EQ(beyondClicks, 1);
}

TEST(ScrollViewTest, NormalisedPositionSetAndTweened) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    std::vector<Vec2> reported;
    s.view->onValueChanged.Subscribe([&](Vec2 p) { reported.push_back(p); });

    s.view->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, -600.0f);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FLOAT_EQ(reported[0].x, 0.5f);
    s.view->SetHorizontalNormalizedPosition(7.0f);
    EXPECT_FLOAT_EQ(s.view->horizontalNormalizedPosition(), 1.0f) << "kept inside 0..1";

    bool done = false;
    UiTweens::HorizontalNormalizedPosition(*s.view, 0.25f, 1.0f).OnComplete([&] { done = true; });
    h.Advance(0.5);
    const float halfway = s.view->horizontalNormalizedPosition();
    EXPECT_LT(halfway, 1.0f);
    EXPECT_GT(halfway, 0.25f);
    h.Advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_NEAR(s.view->horizontalNormalizedPosition(), 0.25f, 1e-5);
    EXPECT_NEAR(s.content->anchoredPosition().x, -300.0f, 1e-3);
}

TEST(ScrollViewTest, ContentThatFitsDoesNotMove) {
    SceneHarness h;
    Strip s = BuildStrip(h);
    s.content->SetSizeDelta({500, 400});
    DragUi(h, {700, 960}, {300, 960}, 10);
    h.Step(10);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(s.view->horizontalNormalizedPosition(), 0);
}

}  // namespace
}  // namespace engine
