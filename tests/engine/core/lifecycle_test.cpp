/*
 * Checks which lifecycle hooks a component receives, and in what order. Recorder components append
 * an entry to the shared list g_calls for each hook, and most tests compare that list with the
 * exact sequence expected after adding, instantiating, switching off or destroying objects. Frames
 * pass when a test calls h.Step, so entries present before a step were made inside the call under
 * test. Tests that look at a later phase step first and then clear the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

std::vector<std::string> g_calls;

// Records every lifecycle call it receives as "<id>.<hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::string id = "r") : id(std::move(id)) {}
    std::string id;
    int field = 0;
    // Starts at -1, which differs from the default of field, so a Start that never ran cannot pass
    // for one that saw 0.
    int fieldSeenAtStart = -1;
    // Runs after the Update entry is recorded, so hooks it triggers appear behind that entry. It
    // is empty by default, and Update tests for that because calling an empty std::function
    // throws.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override {
        fieldSeenAtStart = field;
        g_calls.push_back(id + ".Start");
    }
    void Update() override {
        g_calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

using Calls = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and outlives each test, so entries left by an earlier one must go first.
    void SetUp() override { g_calls.clear(); }
    SceneHarness h;
};

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    SceneObject* o = World::Get().Create("o");
    o->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));
    // Two frames give two Updates but a single Start.
    h.Step(2);
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, InstantiateWakesAfterTheTreeIsBuiltInHierarchyOrder) {
    Template t{"T", [](SceneObject& root) {
                   auto* a = root.AddComponent<Recorder>("root");
                   SceneObject* child = World::Get().Create("child", &root.transform());
                   child->AddComponent<Recorder>("child");
                   // Nothing may have woken while the tree is still being built.
                   EXPECT_TRUE(g_calls.empty());
                   a->field = 1;
               }};
    // The hooks run before Instantiate returns, and each object gets Awake and OnEnable together
    // before the next one down the tree. Start waits for the step below, so it sees 42 and not the
    // 1 set by the builder.
    SceneObject* clone = World::Get().Instantiate(t);
    EXPECT_EQ(clone->name(), "T(Clone)");
    EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    // Fields set right after Instantiate are in place before Start.
    clone->GetComponent<Recorder>()->field = 42;
    h.Step();
    EXPECT_EQ(clone->GetComponent<Recorder>()->fieldSeenAtStart, 42);
}

TEST_F(LifecycleTest, DeactivatingAnAncestorDisablesAndReactivatingEnables) {
    SceneObject* parent = World::Get().Create("p");
    SceneObject* child = World::Get().Create("c", &parent->transform());
    child->AddComponent<Recorder>("c");
    // Uses up Awake, OnEnable and Start, so the last list shows that reactivating repeats OnEnable
    // alone.
    h.Step();
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable"}));  // no Update while inactive
    parent->SetActive(true);
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "c.OnEnable", "c.Update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
    SceneObject* o = World::Get().Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    // A frame passes while the object is inactive to show that even Awake is held back, not just
    // Start and Update.
    h.Step();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndTakesTheChildren) {
    SceneObject* parent = World::Get().Create("p");
    SceneObject* child = World::Get().Create("c", &parent->transform());
    auto* pr = parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    Ref<SceneObject> childRef(child);
    h.Step();
    g_calls.clear();
    pr->onUpdate = [&](Recorder& self) {
        Destroy(&self.gameObject());
        // Still there for the rest of this frame.
        EXPECT_TRUE(childRef);
    };
    h.Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(World::Get().Find("c"), nullptr);
    // The child still gets its Update after the parent has asked for destruction. OnDisable then
    // goes through the whole tree before the first OnDestroy.
    EXPECT_EQ(g_calls, (Calls{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DisablingSelfOrAnotherDuringUpdateDoesNotBreakThePass) {
    SceneObject* o = World::Get().Create("o");
    auto* a = o->AddComponent<Recorder>("a");
    auto* b = o->AddComponent<Recorder>("b");
    auto* c = o->AddComponent<Recorder>("c");
    h.Step();
    g_calls.clear();
    a->onUpdate = [&](Recorder& self) {
        self.SetEnabled(false);
        b->SetEnabled(false);
    };
    h.Step();
    // The change comes in the middle of the pass: b, whose turn had not come, loses its Update,
    // while c behind it must not be skipped.
    EXPECT_EQ(g_calls, (Calls{"a.Update", "a.OnDisable", "b.OnDisable", "c.Update"}));
    (void)c;
}

TEST_F(LifecycleTest, RefReadsFalseOnlyOnceTheTargetIsFreed) {
    SceneObject* o = World::Get().Create("o");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    EXPECT_TRUE(ref);
    Destroy(r);
    EXPECT_TRUE(ref);
    // Destroy alone leaves the Ref true; it turns false in this step, while the object that held
    // the component stays.
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(objRef);
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
