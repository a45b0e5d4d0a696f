#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

// Lookups remember per component type where the asked-for type sits; these shapes put it at
// different places inside the object, and one type behind another base entirely.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Shape : Component {
    int sides = 0;
};
struct Square : Shape {
    Square() { sides = 4; }
};
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
// Listener sits behind another polymorphic base, so it is not at the object's start.
struct Bell : Padding, Component, Listener {};
struct Drum : Shape, Listener {
    Drum() { sides = 1; }
};

TEST(ComponentLookupTest, FindsBasesAndSideBasesAtTheirRealAddressForEveryTypeSeenInAnyOrder) {
    SceneHarness h;
    SceneObject* a = World::Get().Create("a");
    SceneObject* b = World::Get().Create("b");
    // Ask before anything of the type exists, then for each type twice (learning, remembered).
    EXPECT_EQ(a->GetComponent<Listener>(), nullptr);
    Bell* bell = a->AddComponent<Bell>();
    Square* square = a->AddComponent<Square>();
    Drum* drum = b->AddComponent<Drum>();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(a->GetComponent<Listener>(), static_cast<Listener*>(bell));
        EXPECT_EQ(b->GetComponent<Listener>(), static_cast<Listener*>(drum));
        EXPECT_EQ(a->GetComponent<Shape>(), static_cast<Shape*>(square));
        EXPECT_EQ(a->GetComponent<Shape>()->sides, 4);
        EXPECT_EQ(b->GetComponent<Shape>()->sides, 1);
        EXPECT_EQ(b->GetComponent<Square>(), nullptr);
        EXPECT_EQ(a->GetComponent<Drum>(), nullptr);
        EXPECT_EQ(a->GetComponents<Component>().size(), 2u);
        EXPECT_EQ(bell->GetComponent<Square>(), square);
    }
    a->GetComponent<Listener>()->heard = 7;
    EXPECT_EQ(bell->heard, 7);
    EXPECT_EQ(bell->pad[2], 3);
}

TEST(ComponentLookupTest, SeesComponentsAddedAndDestroyedAfterEarlierLookups) {
    SceneHarness h;
    SceneObject* o = World::Get().Create("o");
    Square* first = o->AddComponent<Square>();
    EXPECT_EQ(o->GetComponent<Shape>(), first);
    EXPECT_EQ(o->GetComponent<Listener>(), nullptr);

    Drum* drum = o->AddComponent<Drum>();
    EXPECT_EQ(o->GetComponent<Listener>(), static_cast<Listener*>(drum));
    EXPECT_EQ(o->GetComponents<Shape>(), (std::vector<Shape*>{first, drum}));

    // Destroyed components drop out of lookups at once, before they are freed.
    Destroy(first);
    EXPECT_EQ(o->GetComponent<Shape>(), drum);
    std::vector<Shape*> seen;
    o->ForEachComponent<Shape>([&](Shape* s) { seen.push_back(s); });
    EXPECT_EQ(seen, std::vector<Shape*>{drum});
    h.Step();
    Destroy(drum);
    h.Step();
    EXPECT_EQ(o->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(o->GetComponent<Listener>(), nullptr);
    EXPECT_TRUE(o->GetComponents<Shape>().empty());
}

}  // namespace
