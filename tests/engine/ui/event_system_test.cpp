/*
 * Simulated presses run through small canvases built for each test, checking which object the
 * pointer hits, which handler gets the click and how buttons and toggles change state. Scenes are
 * created inside the harness's Build call, then callbacks are subscribed and one Step runs before
 * any input. Presses, moves and releases are set on the harness and followed by a Step, while the
 * tap helper is used where nothing between press and release matters. Results are read from
 * counters filled by the callbacks, from the widgets, or from the static queries of EventSystem.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_build.h"
#include "support/harness.h"

namespace engine {
namespace {

using testing::SceneHarness;

// Used as both anchor and pivot, so a position of {0, 0} centres an element on the canvas, at
// reference pixel (540, 960).
constexpr Vec2 kCentre{0.5f, 0.5f};
// The button below covers reference pixels x 390..690, y 860..1060 (top-left origin).
constexpr Vec2 kOnButton{540, 960};
// This point is 460 pixels above the button's top edge. The stretched panel covers it too, but the
// tests expect it to count as the world, not the interface.
constexpr Vec2 kOffButton{540, 400};

struct ButtonScene {
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    OpacityGroup* group = nullptr;
    int clicks = 0;
};

// The OpacityGroup sits on a panel between canvas and button, so a test can change the group and
// check that the button below it is affected.
ButtonScene BuildButtonScene(SceneHarness& h) {
    ButtonScene s;
    h.Build([&] {
        s.canvas = CreateCanvas("UI");
        RectTransform* panel = CreateStretched("Panel", s.canvas->transform());
        s.group = panel->gameObject().AddComponent<OpacityGroup>();
        s.button = CreateButton("Play", panel->transform(), kCentre, kCentre, {0, 0}, {300, 200});
    });
    s.button->onClick.Subscribe([&s] { ++s.clicks; });
    h.Step();
    return s;
}

// Moves the pointer without pressing or releasing, so a held press stays held. The tests call Step
// afterwards before they look at the result.
void MoveUi(SceneHarness& h, Vec2 reference) { h.MoveScreen(h.UiToScreen(reference)); }

TEST(EventSystemTest, ButtonClicksOnlyOnReleaseOverTheSameButton) {
    SceneHarness h;
    ButtonScene s = BuildButtonScene(h);

    h.PressUi(kOnButton);
    h.Step();
    EXPECT_EQ(s.clicks, 0) << "a press alone is not a click";
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 1);

    // Pressed on the button, released beside it.
    h.PressUi(kOnButton);
    h.Step();
    // The move gets a Step of its own before the release, so the drag is seen as a separate change
    // and not merged with the release.
    MoveUi(h, kOffButton);
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 1);

    // Pressed beside it, released on it.
    h.PressUi(kOffButton);
    h.Step();
    MoveUi(h, kOnButton);
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 1);

    // Wandering off and back before the release still clicks: the finger ends where it began.
    h.PressUi(kOnButton);
    h.Step();
    MoveUi(h, kOffButton);
    h.Step();
    // This is (640, 1010), still inside the button but not where the press began: the click
    // depends on the object under the release, not on the same point.
    MoveUi(h, kOnButton + Vec2(100, 50));
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 2);
}

TEST(EventSystemTest, NoClickWhenNotInteractable) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers; the scene
        // to alter is passed in because each case builds a new one.
        void (*setUp)(ButtonScene&);
    };
    const Case cases[] = {
        {"button not interactable", [](ButtonScene& s) { s.button->interactable = false; }},
        {"group above not interactable", [](ButtonScene& s) { s.group->interactable = false; }},
        {"button component disabled", [](ButtonScene& s) { s.button->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneHarness h;
        ButtonScene s = BuildButtonScene(h);
        // No Step runs between the change and the tap, so the new state has to count for the very
        // next press.
        c.setUp(s);
        h.TapUi(kOnButton);
        EXPECT_EQ(s.clicks, 0);
        // Besides giving no click, a refused press must not leave the button in its held state.
        EXPECT_FALSE(s.button->isPressed());
    }
}

// The press is accepted while the button is interactable and the flag is cleared while it is held.
// No click may follow, so the state at press time is not enough.
TEST(EventSystemTest, InteractableChangedDuringThePressDecidesAtRelease) {
    SceneHarness h;
    ButtonScene s = BuildButtonScene(h);
    h.PressUi(kOnButton);
    h.Step();
    s.button->interactable = false;
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 0);
}

// Being over the interface is a matter of raycasts, not visibility. Zero colour alpha or zero
// group alpha still blocks, while clearing raycastTarget or blocksRaycasts lets the pointer
// through to the world.
TEST(EventSystemTest, PointerOverUserInterface) {
    struct Case {
        const char* what;
        void (*setUp)(ButtonScene&);
        Vec2 at;
        bool over;
    };
    const Case cases[] = {
        {"over a button", [](ButtonScene&) {}, kOnButton, true},
        {"over the world beside it", [](ButtonScene&) {}, kOffButton, false},
        {"over a graphic that is no raycast target",
         [](ButtonScene& s) { s.button->GetComponent<Image>()->raycastTarget = false; }, kOnButton, false},
        {"over an invisible raycast target", [](ButtonScene& s) { s.button->GetComponent<Image>()->color.w = 0; },
         kOnButton, true},
        {"under a group that lets raycasts through", [](ButtonScene& s) { s.group->blocksRaycasts = false; }, kOnButton,
         false},
        {"under a transparent group that still blocks", [](ButtonScene& s) { s.group->alpha = 0; }, kOnButton, true},
        {"over a hidden button", [](ButtonScene& s) { s.button->gameObject().SetActive(false); }, kOnButton, false},
        {"over a disabled canvas", [](ButtonScene& s) { s.canvas->SetEnabled(false); }, kOnButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneHarness h;
        ButtonScene s = BuildButtonScene(h);
        c.setUp(s);
        h.PressUi(c.at);
        h.Step();
        // Asked while the press is still held; the release afterwards ends the press before the
        // next case builds its scene.
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(0), c.over);
        h.Release();
        h.Step();
    }
}

// The pointer stays down throughout, so the second answer must come from its current position and
// not from the object first pressed.
TEST(EventSystemTest, PointerOverFollowsThePointerWithinAFrame) {
    SceneHarness h;
    BuildButtonScene(h);
    h.PressUi(kOnButton);
    h.Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    MoveUi(h, kOffButton);
    h.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

TEST(EventSystemTest, TopmostTargetTakesThePress) {
    SceneHarness h;
    Button *back = nullptr, *front = nullptr, *lowCanvasButton = nullptr;
    h.Build([&] {
        // The high canvas is created first: its order, not its age, puts it on top.
        Canvas* high = CreateCanvas("High", 5);
        Canvas* low = CreateCanvas("Low", 0);
        // Back spans x 390..690 and Front x 490..790, both y 810..1110; the low canvas's button
        // spans x 40..1040, y 460..1460 and lies under both. Thus x 560 hits the overlap and x 420
        // only Back.
        back = CreateButton("Back", high->transform(), kCentre, kCentre, {0, 0}, {300, 300});
        front = CreateButton("Front", high->transform(), kCentre, kCentre, {100, 0}, {300, 300});
        lowCanvasButton = CreateButton("Low", low->transform(), kCentre, kCentre, {0, 0}, {1000, 1000});
    });
    int backClicks = 0, frontClicks = 0, lowClicks = 0;
    back->onClick.Subscribe([&] { ++backClicks; });
    front->onClick.Subscribe([&] { ++frontClicks; });
    lowCanvasButton->onClick.Subscribe([&] { ++lowClicks; });
    h.Step();

    h.TapUi({560, 960});  // where the two overlap: the later sibling is drawn on top
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    h.TapUi({420, 960});  // only the back one
    EXPECT_EQ(backClicks, 1);
    h.TapUi({540, 600});  // outside both, on the lower canvas
    EXPECT_EQ(lowClicks, 1);
    // Still one click each, so the tap on the lower canvas reached neither upper button.
    EXPECT_EQ(frontClicks + backClicks, 2);
}

TEST(EventSystemTest, PressOnAChildReachesTheNearestHandlerAbove) {
    SceneHarness h;
    ButtonScene s;
    Image* icon = nullptr;
    h.Build([&] {
        s.canvas = CreateCanvas("UI");
        s.button = CreateButton("Shampoo", s.canvas->transform(), kCentre, kCentre, {0, 0}, {300, 300});
        // The icon covers x 440..640 around the button's centre, so a press at kOnButton hits the
        // icon first and the button only through its child.
        icon = CreateImage("Icon", s.button->transform(), kCentre, kCentre, {0, 0}, {200, 200});
    });
    s.button->onClick.Subscribe([&s] { ++s.clicks; });
    h.Step();

    h.PressUi(kOnButton);
    h.Step();
    // The raycast reports the graphic actually hit, whereas the pressed object is the ancestor
    // that handles the press.
    EXPECT_EQ(EventSystem::Raycast(h.UiToScreen(kOnButton)).graphic, icon);
    EXPECT_EQ(EventSystem::pressedObject(), &s.button->gameObject());
    // The entries are read only after a Rebuild, which brings them up to date with the pressed
    // state; the same is done again after the release.
    s.canvas->Rebuild();
    // The press feedback reaches the child: smaller and darker while held.
    const CanvasEntry* iconEntry = nullptr;
    for (const CanvasEntry& e : s.canvas->entries())
        if (e.graphic.get() == icon) iconEntry = &e;
    ASSERT_NE(iconEntry, nullptr);
    EXPECT_EQ(iconEntry->tint, s.button->pressedTint);
    // The length of a matrix's first column is its scale along x. Drawing shrinks by pressedScale
    // while the hit matrix stays at 1, so a finger near the edge does not slip off as the button
    // shrinks.
    EXPECT_NEAR(glm::length(Vec3(iconEntry->drawMatrix[0])), s.button->pressedScale, 1e-4f);
    EXPECT_NEAR(glm::length(Vec3(iconEntry->hitMatrix[0])), 1.0f, 1e-4f) << "the touch area keeps its size";

    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button->isPressed());
    s.canvas->Rebuild();
    for (const CanvasEntry& e : s.canvas->entries()) {
        if (e.graphic.get() == icon) {
            EXPECT_EQ(e.tint, Color(1, 1, 1, 1));
        }
    }
}

TEST(EventSystemTest, ButtonDestroyedDuringThePressGetsNothingMore) {
    SceneHarness h;
    ButtonScene s = BuildButtonScene(h);
    h.PressUi(kOnButton);
    h.Step();
    Destroy(&s.button->gameObject());
    // This Step lets the destruction take effect before the release. From here on s.button must
    // not be used, so the test reads only the counter and the event system.
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(EventSystem::pressedObject(), nullptr);
}

TEST(EventSystemTest, ClickHandlerMayHideItsOwnPopUp) {
    SceneHarness h;
    ButtonScene s = BuildButtonScene(h);
    // A second subscriber beside the counter: it deactivates the canvas from inside the click
    // callback, while the click is still being delivered.
    s.button->onClick.Subscribe([&s] { s.canvas->gameObject().SetActive(false); });
    h.TapUi(kOnButton);
    EXPECT_EQ(s.clicks, 1);
    h.PressUi(kOnButton);
    h.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

TEST(ToggleTest, ClickFlipsAndReportsTheValue) {
    SceneHarness h;
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    h.Build([&] {
        Canvas* c = CreateCanvas("UI");
        Image* box = CreateImage("Music", c->transform(), kCentre, kCentre, {0, 0}, {200, 200});
        check = CreateImage("Check", box->transform(), kCentre, kCentre, {0, 0}, {120, 120});
        toggle = box->gameObject().AddComponent<Toggle>();
        toggle->graphic = check;
    });
    std::vector<bool> seen;
    toggle->onValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
    h.Step();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());

    h.TapUi(kOnButton);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    // The check mark is now enabled and lies over the box at this point, so this tap reaches the
    // toggle through its child, unlike the first.
    h.TapUi(kOnButton);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // Setting the value the toggle already has, or setting it silently, raises nothing.
    toggle->SetIsOn(false);
    // The toggle is off here, so the first call changes nothing. The silent call turns it on and
    // updates the check mark without a report, and the next SetIsOn(false) is a real change that
    // adds the third entry.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    toggle->SetIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));

    toggle->interactable = false;
    h.TapUi(kOnButton);
    EXPECT_FALSE(toggle->isOn());
}

TEST(ToggleTest, GroupKeepsAtMostOneOn) {
    for (bool allowSwitchOff : {false, true}) {
        SCOPED_TRACE(allowSwitchOff ? "switch-off allowed" : "one must stay on");
        SceneHarness h;
        Toggle *a = nullptr, *b = nullptr;
        ToggleGroup* group = nullptr;
        h.Build([&] {
            Canvas* c = CreateCanvas("UI");
            group = c->gameObject().AddComponent<ToggleGroup>();
            group->allowSwitchOff = allowSwitchOff;
            a = CreateImage("A", c->transform(), kCentre, kCentre, {-200, 0}, {200, 200})->gameObject().AddComponent<Toggle>();
            b = CreateImage("B", c->transform(), kCentre, kCentre, {200, 0}, {200, 200})->gameObject().AddComponent<Toggle>();
            a->group = group;
            b->group = group;
        });
        int aChanges = 0;
        a->onValueChanged.Subscribe([&](bool) { ++aChanges; });
        h.Step();

        // A is centred at x 540 - 200 = 340 and B at 540 + 200 = 740.
        h.TapUi({340, 960});
        EXPECT_TRUE(a->isOn());
        h.TapUi({740, 960});
        EXPECT_TRUE(b->isOn());
        EXPECT_FALSE(a->isOn()) << "turning one on turns the other off";
        // One report for A's own tap and one when B's tap turned it off: a change made by the
        // group is reported too.
        EXPECT_EQ(aChanges, 2);
        // Tapping the toggle that is already on turns it off only if the group allows switch-off;
        // otherwise B stays on.
        h.TapUi({740, 960});
        EXPECT_EQ(b->isOn(), !allowSwitchOff);
        EXPECT_EQ(group->AnyTogglesOn(), !allowSwitchOff);
    }
}

}  // namespace
}  // namespace engine
