/*
 * Checks tweens, easing curves, events, transform rotations and random ranges against values
 * worked out by hand or recomputed independently. The tween tests start a tween, advance the scene
 * with SceneHarness::Step and read the transform back; nothing moves between steps, and 60 steps
 * make one second. World, Tweens, Time and Random are reached through static calls, so their state
 * is shared rather than held by a test. Tests that create scene objects therefore build a harness
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

// Members are initialised in declaration order, so h must stay above o: the harness has to exist
// before the world is asked for an object.
struct TweenTest : ::testing::Test {
    SceneHarness h;
    SceneObject* o = World::Get().Create("o");
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::MoveLocalX(o->transform(), 1.0f, 1.0f);
    h.Step(30);  // half way in time
    // OutQuad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75, where a linear tween would give
    // 0.5.
    EXPECT_NEAR(o->transform().localPosition().x, Evaluate(Ease::OutQuad, 0.5f), 1e-3);
    EXPECT_NEAR(o->transform().localPosition().x, 0.75f, 1e-3);
    // This makes 61 steps for a 60-step tween; the spare one absorbs rounding in the summed time.
    h.Step(31);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItStarts) {
    Tweens::MoveLocalX(o->transform(), 2.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    h.Step(15);
    o->transform().SetLocalPosition({1, 0, 0});  // moved during the delay
    h.Step(15 + 30);                              // 0.5 s delay + 0.5 s of tween
    // Halfway from 1 to 2 is 1.5; a start value read at the call would have been 0 and given 1.0.
    // One step moves the object about 0.017, so the tolerance allows for a frame either way.
    EXPECT_NEAR(o->transform().localPosition().x, 1.5f, 0.02f);
}

TEST_F(TweenTest, UnscaledTimeIgnoresTheTimeScale) {
    Time::SetTimeScale(0.0f);
    // With the time scale at zero, only this tween can advance. The Y tween is the control that
    // must stay at its start.
    Tweens::MoveLocalX(o->transform(), 1.0f, 0.5f).SetUpdate(true);
    Tweens::MoveLocalY(o->transform(), 1.0f, 0.5f);
    h.Step(31);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0.0f);
}

TEST_F(TweenTest, CompletionRunsOnceAndCanChainAnotherTween) {
    int completions = 0;
    Tweens::MoveLocalX(o->transform(), 1.0f, 0.1f).OnComplete([&] {
        ++completions;
        // This starts a tween from inside another's completion, while tweens are being updated.
        // Each lasts about six steps, so the 30 below cover both, and the second 30 would expose a
        // callback that ran again.
        Tweens::MoveLocalY(o->transform(), 1.0f, 0.1f).OnComplete([&] { ++completions; });
    });
    h.Step(30);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 1.0f);
    h.Step(30);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
    int completions = 0;
    Tweens::MoveLocalX(o->transform(), 1.0f, 1.0f).OnComplete([&] { ++completions; });
    h.Step(10);
    const float x = o->transform().localPosition().x;
    // Tweens are found by the address of their target, and the return value is the number killed.
    EXPECT_EQ(Tweens::Kill(&o->transform()), 1);
    h.Step(60);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, x);

    Tweens::MoveLocalX(o->transform(), 3.0f, 1.0f).OnComplete([&] { ++completions; });
    h.Step(2);
    // Passing true jumps to the end value and runs the callback inside this call, so no step is
    // needed before the checks.
    Tweens::Kill(&o->transform(), true);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 3.0f);
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
    int completions = 0;
    Tweens::MoveLocalX(o->transform(), 1.0f, 0.2f).OnComplete([&] { ++completions; });
    // The callback must not run and the tween must leave the active list, since o may no longer be
    // used after the step.
    Destroy(o);
    h.Step(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroLengthTweenCompletesOnTheNextUpdate) {
    bool done = false;
    Tweens::Scale(o->transform(), 2.0f, 0.0f).OnComplete([&] { done = true; });
    // Completion waits for an update, which leaves the caller time to attach OnComplete after the
    // tween is made.
    EXPECT_FALSE(done);
    h.Step();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.0f);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The loop relies on the enumerators being consecutive with InOutBounce last; an ease added
    // after it would go untested.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5) << e;
    }
}

TEST(EventTest, ListenersAddedOrRemovedDuringARaiseCountFromTheNextRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first listener because that lambda captures it by reference; it gets its
    // real value before the first raise.
    ListenerId b = 0;
    ev.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (v == 1) {
            ev.Subscribe([&](int w) { calls.push_back("c" + std::to_string(w)); });
            ev.Unsubscribe(b);
        }
    });
    b = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Raise(1);
    // The first listener has already removed b and added c, yet this raise still calls b and skips
    // c. The second raise passes 2, so nothing more is subscribed.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2"}));
}

TEST(EulerTest, TheDrierExampleReadsBackInZeroTo360AndPointsAlongTheFinger) {
    SceneHarness h;
    SceneObject* parent = World::Get().Create("p");
    parent->transform().SetEulerAngles({0, 0, 30});
    SceneObject* strand = World::Get().Create("s", &parent->transform());
    strand->transform().SetEulerAngles({0, 0, -153.43f});
    // -153.43 + 360 = 206.57, and taking off the parent's 30 leaves 176.57 as the local angle.
    EXPECT_NEAR(strand->transform().eulerAngles().z, 206.57f, 0.01f);
    const Vec3 up = strand->transform().up();
    const Vec2 expected = glm::normalize(Vec2(1, -2));
    EXPECT_NEAR(up.x, expected.x, 1e-3);
    EXPECT_NEAR(up.y, expected.y, 1e-3);
    EXPECT_NEAR(strand->transform().localEulerAngles().z, 206.57f - 30.0f, 0.01f);
}

TEST(EulerTest, ConversionsRoundTrip) {
    const std::vector<Vec3> cases = {{0, 0, 0}, {0, 0, 359.5f}, {10, 20, 30}, {0, 0, 180}, {45, 0, 90}};
    for (Vec3 e : cases) {
        const Vec3 back = EulerFromQuat(QuatFromEuler(e));
        const Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
        // Different Euler triples can describe one rotation, so the quaternions are compared. The
        // absolute value is needed because q and -q are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.z, 0.0f);
        EXPECT_LT(back.z, 360.0f);
    }
}

TEST(TransformTest, WorldAndLocalConversionsUnderAScaledRotatedParent) {
    SceneHarness h;
    SceneObject* parent = World::Get().Create("p");
    parent->transform().SetPosition({1, 2, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    SceneObject* child = World::Get().Create("c", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then
    // (1, 4, 0).
    const Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.y, 4.0f, 1e-5);
    child->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child->transform().position()), 0.0f, 1e-5);
    const Vec3 back = parent->transform().InverseTransformPoint({1, 4, 0});
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    // Reparenting keeps the world pose, and the sibling index follows insertion.
    SceneObject* other = World::Get().Create("o");
    SceneObject* second = World::Get().Create("second", &parent->transform());
    child->transform().SetParent(&other->transform());
    EXPECT_NEAR(glm::length(child->transform().position()), 0.0f, 1e-5);
    // The child held index 0, so its leaving moves second down from 1.
    EXPECT_EQ(second->transform().GetSiblingIndex(), 0);
    second->transform().SetSiblingIndex(0);
    EXPECT_EQ(parent->transform().Find("second"), &second->transform());
}

// World rotations are kept between reads: every write to the node or any of its ancestors, and
// a new parent, must show in the next read, whichever of the world values was read in between.
TEST(TransformTest, AKeptWorldRotationFollowsEveryWriteAboveIt) {
    SceneHarness h;
    SceneObject* root = World::Get().Create("root");
    SceneObject* mid = World::Get().Create("mid", &root->transform());
    SceneObject* leaf = World::Get().Create("leaf", &mid->transform());
    SceneObject* other = World::Get().Create("other");
    other->transform().SetEulerAngles({0, 0, 15});
    Transform& t = leaf->transform();
    t.SetLocalEulerAngles({0, 0, 5});
    // Rebuilds the world rotation from local rotations alone, parent on the left, so no kept world
    // value can hide a stale one.
    auto expected = [&] {
        Quat q = t.localRotation();
        for (Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
        return q;
    };
    struct Step {
        const char* what;
        std::function<void()> write;
        bool readMatrixFirst;  // cleans the matrix, not the rotation
    };
    // The writes add up, so their order matters. Passing false to SetParent keeps mid's local
    // pose, so the leaf's world angle must change: 100 - 50 + 70 = 120 becomes 15 - 50 + 70 = 35,
    // and then 0 when the new parent turns to -20.
    const Step steps[] = {
        {"root turned", [&] { root->transform().SetLocalEulerAngles({0, 0, 30}); }, false},
        {"mid turned", [&] { mid->transform().SetLocalEulerAngles({0, 0, -50}); }, true},
        {"root moved", [&] { root->transform().SetLocalPosition({1, 2, 0}); }, true},
        {"leaf turned", [&] { t.SetLocalEulerAngles({0, 0, 70}); }, false},
        {"root turned again", [&] { root->transform().SetEulerAngles({0, 0, 100}); }, true},
        {"mid reparented", [&] { mid->transform().SetParent(&other->transform(), false); }, true},
        {"new parent turned", [&] { other->transform().SetLocalEulerAngles({0, 0, -20}); }, false},
    };
    for (const Step& s : steps) {
        (void)t.rotation();  // kept from here on
        s.write();
        if (s.readMatrixFirst) (void)t.localToWorldMatrix();
        const Quat q = t.rotation(), want = expected();
        EXPECT_NEAR(std::fabs(glm::dot(q, want)), 1.0f, 1e-6f) << s.what;
        // Column 1 of the matrix is the world Y axis; normalizing it removes any scale before it
        // is compared with up().
        const Vec3 up = t.up(), upFromMatrix = glm::normalize(Vec3(t.localToWorldMatrix()[1]));
        EXPECT_NEAR(glm::length(up - upFromMatrix), 0.0f, 1e-5f) << s.what;
    }
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    // Seeding again restarts the shared generator, so the second run must draw the same numbers in
    // the same order.
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 3));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), a[static_cast<size_t>(i)]);
    bool sawZero = false, sawTwo = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The integer range leaves out its upper end, so 2 is the largest draw, while the float
        // range may return either end.
        ASSERT_LT(v, 3);
        sawZero |= v == 0;
        sawTwo |= v == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawZero && sawTwo);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
