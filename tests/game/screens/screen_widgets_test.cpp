// The salon's small widgets: the draggable window, the layer stacker and the width fitter.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/character/ui_gameplay.h"
#include "game/screens/drag_window.h"
#include "game/screens/initialize_sorting_order.h"
#include "game/screens/rect_transform_resizer.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::SceneObject;
using engine::World;

// Real pointer input drives the drag: the press, ten moves and the release go in as screen points,
// while the window's position is read back in canvas units.
TEST(DragWindowTest, TheWindowFollowsTheFingerInCanvasUnitsAndComesToTheFront) {
    engine::testing::SceneHarness h;
    engine::RectTransform* window = nullptr;
    engine::RectTransform* other = nullptr;
    engine::Canvas* canvas = nullptr;
    h.Build([&] {
        canvas = engine::CreateCanvas("Canvas");
        window = engine::CreateImage("Window", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600})
                     ->GetComponent<engine::RectTransform>();
        other = engine::CreateImage("Other", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 900}, {100, 100})
                    ->GetComponent<engine::RectTransform>();
        // The handle fills the window; dragging it moves its parent.
        engine::Image* handle = engine::CreateImage("Handle", window->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                    {0, 0}, {600, 600});
        handle->gameObject().AddComponent<DragWindow>();
    });
    h.Step();
    ASSERT_EQ(window->transform().GetSiblingIndex(), 0);
    const float scale = canvas->scaleFactor();
    ASSERT_GT(scale, 0.0f);

    // Corners 0 and 2 are diagonal opposites, so half their sum is the middle of the window, which
    // the handle covers.
    const engine::Vec2 centre = engine::Vec2(window->GetScreenCorners()[0] + window->GetScreenCorners()[2]) * 0.5f;
    h.PressScreen(centre);
    h.Step();
    EXPECT_EQ(window->transform().GetSiblingIndex(), 1) << "a press brings the window to the front";
    // Each target is measured from the press point, not from the previous move, so the finger ends
    // 10 * 12 = 120 to the right and 10 * 6 = 60 down.
    for (int i = 1; i <= 10; ++i) {
        h.MoveScreen(centre + engine::Vec2(12.0f * static_cast<float>(i), -6.0f * static_cast<float>(i)));
        h.Step();
    }
    h.Release();
    h.Step();
    // However the moves were grouped into drag events, they add up to the finger's path.
    EXPECT_NEAR(window->anchoredPosition().x, 120.0f / scale, 0.5f);
    // The window began at (0, 0), so its position equals its displacement. Screen distance is
    // divided by the canvas scale: with a scale of 2 the result would be (60, -30).
    EXPECT_NEAR(window->anchoredPosition().y, -60.0f / scale, 0.5f);
    EXPECT_FLOAT_EQ(other->anchoredPosition().y, 900.0f);
}

// Orders of each character's renderers; the last of each is on a hidden part.
SceneObject* Character(const char* name, std::initializer_list<int> orders) {
    SceneObject* root = World::Get().Create(name);
    for (int o : orders) {
        SceneObject* part = World::Get().Create("Part", &root->transform());
        part->AddComponent<engine::SpriteRenderer>()->sortingOrder = o;
    }
    // Needs at least one order in the list, since an empty one leaves no last child to hide.
    root->transform().children().back()->gameObject().SetActive(false);
    return root;
}

std::vector<int> Orders(const SceneObject* c) {
    std::vector<int> out;
    // Passing true takes in inactive objects as well. Without it the hidden last part would be
    // missing from the result and the expected lists would not match.
    for (auto* r : c->GetComponentsInChildren<engine::SpriteRenderer>(true)) out.push_back(r->sortingOrder);
    return out;
}

TEST(InitializeSortingOrderTest, EachLaterCharacterIsLiftedAboveAllBeforeHerOnce) {
    engine::testing::SceneHarness h;
    SceneObject *a = nullptr, *b = nullptr, *c = nullptr;
    InitializeSortingOrder* stacker = nullptr;
    h.Build([&] {
        a = Character("A", {0, 5, 7});  // 7 is hidden and still counts
        b = Character("B", {3, 0, 1});
        c = Character("C", {2, 4});
        stacker = World::Get().Create("Stacker")->AddComponent<InitializeSortingOrder>();
        // The position in this list decides the stacking: the first character keeps her orders and
        // later ones are raised.
        stacker->characters = {a, b, c};
    });
    stacker->Add();
    // The second call must change nothing. If it lifted again, the orders of B and C below would
    // come out higher than a single pass gives.
    stacker->Add();
    EXPECT_EQ(Orders(a), (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(Orders(b), (std::vector<int>{11, 8, 9}));   // lifted by 7 + 1
    // The two lifts add up: A's highest order 7 gives 8, B's own highest 3 gives 4 more, so 2 and
    // 4 become 14 and 16, clear of B's top order 11.
    EXPECT_EQ(Orders(c), (std::vector<int>{14, 16}));     // lifted by 8 + 3 + 1
    EXPECT_TRUE(stacker->isInitialized);
}

TEST(RectTransformResizerTest, TheRectangleTakesTheSalonWidthAndKeepsItsHeight) {
    engine::testing::SceneHarness h;
    engine::RectTransform* fitted = nullptr;
    h.Build([&] {
        engine::Canvas* canvas = engine::CreateCanvas("Canvas");
        // The salon screen publishes its usable width when it wakes.
        engine::RectTransform* screen =
            engine::CreateRect("Screen", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {930, 1600});
        screen->gameObject().AddComponent<UiGameplay>();
        fitted = engine::CreateRect("Fitted", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 333});
        fitted->gameObject().AddComponent<RectTransformResizer>();
    });
    h.Step();
    EXPECT_FLOAT_EQ(UiGameplay::targetWidth(), 930.0f);
    // The width passes through the static target width, as neither object is given a reference to
    // the other here. The starting width of 200 is replaced, while 333 stays.
    EXPECT_FLOAT_EQ(fitted->rect().width, 930.0f);
    EXPECT_FLOAT_EQ(fitted->rect().height, 333.0f);
}

}  // namespace
}  // namespace tresselle
