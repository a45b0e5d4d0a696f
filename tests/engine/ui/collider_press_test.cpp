#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "support/harness.h"

namespace engine {
namespace {

using testing::SceneHarness;

class PressCounter : public Component, public IPointerDownOnCollider {
public:
    int downs = 0;
    void OnMouseDown() override { ++downs; }
};

struct World2D {
    PressCounter* near = nullptr;   // z = 0
    PressCounter* far = nullptr;    // z = 10, under the near one on the left
    PressCounter* other = nullptr;  // a second handler on the far object
    Image* panel = nullptr;         // a UI panel over the top half of the screen
};

World2D BuildWorld(SceneHarness& h) {
    World2D w;
    h.Build([&] {
        SceneObject* far = World::Get().Create("SwipeArea");
        far->transform().SetPosition({0, -2, 10});
        far->AddComponent<BoxCollider2D>()->size = {6, 4};
        w.far = far->AddComponent<PressCounter>();
        w.other = far->AddComponent<PressCounter>();
        SceneObject* near = World::Get().Create("Chair");
        near->transform().SetPosition({-1.5f, -2, 0});
        near->AddComponent<CircleCollider2D>()->radius = 1;
        w.near = near->AddComponent<PressCounter>();
        Canvas* c = CreateCanvas("UI");
        w.panel = CreateImage("Panel", c->transform(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 960});
    });
    h.Step();
    return w;
}

TEST(ColliderPressTest, PressReachesEveryHandlerOnTheNearestCollider) {
    SceneHarness h;
    World2D w = BuildWorld(h);

    h.TapWorld({1.5f, -2});  // only the far box
    EXPECT_EQ(w.far->downs, 1);
    EXPECT_EQ(w.other->downs, 1);
    EXPECT_EQ(w.near->downs, 0);

    h.TapWorld({-1.5f, -2});  // both: the one nearer the camera takes it
    EXPECT_EQ(w.near->downs, 1);
    EXPECT_EQ(w.far->downs, 1);

    // Holding and releasing send nothing more.
    h.PressWorld({1.5f, -2});
    h.Step(5);
    h.Release();
    h.Step();
    EXPECT_EQ(w.far->downs, 2);
}

TEST(ColliderPressTest, NotWhenThePressIsOverTheInterface) {
    SceneHarness h;
    World2D w = BuildWorld(h);
    // Move the box up under the UI panel (which covers world y > 0).
    w.far->transform().SetPosition({0, 2, 10});
    h.TapWorld({0, 2});
    EXPECT_EQ(w.far->downs, 0);
    // A panel that lets raycasts through lets the press reach the collider.
    w.panel->raycastTarget = false;
    h.TapWorld({0, 2});
    EXPECT_EQ(w.far->downs, 1);
}

TEST(ColliderPressTest, DisabledHandlerOrColliderGetsNothing) {
    SceneHarness h;
    World2D w = BuildWorld(h);
    w.other->SetEnabled(false);
    h.TapWorld({1.5f, -2});
    EXPECT_EQ(w.far->downs, 1);
    EXPECT_EQ(w.other->downs, 0);
    w.far->GetComponent<BoxCollider2D>()->SetEnabled(false);
    h.TapWorld({1.5f, -2});
    EXPECT_EQ(w.far->downs, 1);
}

}  // namespace
}  // namespace engine
