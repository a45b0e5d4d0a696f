/*
 * Tests routines, the coroutines that a component starts and the world's scheduler resumes. Timer
 * has a body for each kind of wait, nesting and stopping, and the bodies leave marks or counts as
 * they run. The fixture gives each test a fresh harness with one Timer; a test starts a body,
 * steps frames and compares what was left behind. StartRoutine runs a body up to its first wait
 * before it returns, so some results can be checked before any frame is stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

class Timer : public Component {
public:
    std::vector<std::string> marks;
    Routine GameWait(double s) {
        co_await Wait(s);
        marks.push_back("game@" + std::to_string(Time::frameCount()));
    }
    Routine RealWait(double s) {
        co_await WaitRealtime(s);
        marks.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine Steps() {
        marks.push_back("start");
        co_await NextFrame();
        marks.push_back("next");
        co_await Wait(1.0);
        marks.push_back("after1s");
    }
    // Takes pointers because the flag must be read when the body resumes; a bool passed by value
    // would be fixed at the start. Both flags have to outlive the routine.
    Routine EndFrame(bool* renderedBefore, const bool* rendered) {
        co_await EndOfFrame();
        *renderedBefore = *rendered;
    }
    Routine Nested() {
        co_await Inner();
        marks.push_back("outer-after");
    }
    Routine Inner() {
        co_await NextFrame();
        marks.push_back("inner");
    }
    // Nested routines that finish without ever waiting, as deep or as many as asked.
    int finished = 0;
    // Each routine starts the next one down and counts itself only after that one is done, so
    // Chain(n) adds n + 1, the innermost first.
    Routine Chain(int depth) {
        if (depth > 0) co_await Chain(depth - 1);
        ++finished;
    }
    Routine Instant() {
        ++finished;
        co_return;
    }
    Routine ManyInstant(int count) {
        for (int i = 0; i < count; ++i) co_await Instant();
        marks.push_back("many-done");
    }
    // Three levels, each waiting before and after the level below it.
    Routine Level(int depth) {
        marks.push_back("in" + std::to_string(depth));
        co_await NextFrame();
        if (depth > 0) co_await Level(depth - 1);
        co_await NextFrame();
        marks.push_back("out" + std::to_string(depth) + "@" + std::to_string(Time::frameCount()));
    }
    // Has to be assigned before StopInner uses it. The wait at the top of StopInner ensures that:
    // without it the stop would run inside StartRoutine, before the handle was returned.
    RoutineHandle self;
    Routine StopsItselfInside() {
        co_await StopInner();
        marks.push_back("outer-after");
    }
    Routine StopInner() {
        co_await NextFrame();
        marks.push_back("before-stop");
        self.Stop();
        // What follows the stop runs up to the next wait, as in an outermost routine.
        marks.push_back("after-stop");
        // The stop takes hold here: the body is not resumed, and neither is the outer routine
        // waiting for it.
        co_await NextFrame();
        marks.push_back("never");
    }
};

struct RoutineTest : ::testing::Test {
    SceneHarness h;
    Timer* timer = nullptr;
    void SetUp() override { timer = World::Get().Create("t")->AddComponent<Timer>(); }
};

TEST_F(RoutineTest, BodyRunsAtOnceThenResumesNextFrameAndAfterGameTime) {
    timer->StartRoutine(timer->Steps());
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"start"}));
    h.Step();
    EXPECT_EQ(timer->marks.back(), "next");
    // 0.95 s falls short of the 1 s wait, and 0.06 s more brings it to 1.01 s.
    h.Advance(0.95);
    EXPECT_EQ(timer->marks.back(), "next");
    h.Advance(0.06);
    EXPECT_EQ(timer->marks.back(), "after1s");
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Time::SetTimeScale(0.5f);
    timer->StartRoutine(timer->GameWait(1.0));
    timer->StartRoutine(timer->RealWait(1.0));
    // At half speed, 61 frames are about 1.02 s of real time but only 0.51 s of game time. The 60
    // frames below bring game time to about 1.01 s, which ends the other wait.
    h.Step(61);  // a little over 1 s of real time
    ASSERT_EQ(timer->marks.size(), 1u);
    EXPECT_EQ(timer->marks[0].substr(0, 5), "real@");
    h.Step(60);
    ASSERT_EQ(timer->marks.size(), 2u);
    EXPECT_EQ(timer->marks[1].substr(0, 5), "game@");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRendering) {
    bool rendered = false, seen = false;
    const auto hook = World::Get().AddHook(World::Phase::Render, [&] { rendered = true; });
    timer->StartRoutine(timer->EndFrame(&seen, &rendered));
    h.Step();
    // The hook refers to a local variable, so it is removed before the test returns.
    World::Get().RemoveHook(hook);
    EXPECT_TRUE(seen);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItNested) {
    timer->StartRoutine(timer->Nested());
    h.Step();
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"inner", "outer-after"}));
}

// Nested routines go back to their parents from the scheduler's loop, not by jumping from one
// coroutine into the next: depth and count cost no stack, and the order is that of plain calls.
TEST_F(RoutineTest, NestedRoutinesResumeTheirParentsInOrderAtAnyDepth) {
    constexpr int kDeep = 200000;
    RoutineHandle deep = timer->StartRoutine(timer->Chain(kDeep));
    // No frame has been stepped: nothing in the chain waits, so all of it finished inside
    // StartRoutine.
    EXPECT_FALSE(deep.IsRunning());
    EXPECT_EQ(timer->finished, kDeep + 1);

    timer->finished = 0;
    RoutineHandle many = timer->StartRoutine(timer->ManyInstant(kDeep));
    EXPECT_FALSE(many.IsRunning());
    // One less than for the chain, because ManyInstant does not count itself.
    EXPECT_EQ(timer->finished, kDeep);
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"many-done"}));

    timer->marks.clear();
    const auto start = Time::frameCount();
    timer->StartRoutine(timer->Level(2));
    // "in2" is marked at the start, "in1" on frame 1 and "in0" on frame 2. Frame 3 ends the first
    // wait of level 0, which has nothing below it and waits again. The levels then finish on
    // frames 4, 5 and 6, each parent waiting one frame after its child. Two frames are left over
    // to show that nothing more happens.
    h.Step(8);
    auto at = [&](int frames) { return std::to_string(start + static_cast<std::uint64_t>(frames)); };
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"in2", "in1", "in0", "out0@" + at(4), "out1@" + at(5),
                                                      "out2@" + at(6)}));
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(RoutineTest, StoppingFromInsideANestedRoutineEndsTheWholeRoutineAtItsNextWait) {
    timer->self = timer->StartRoutine(timer->StopsItselfInside());
    EXPECT_TRUE(timer->self.IsRunning());
    // The first frame reaches the stop; the other two would bring out "never" if the body went on.
    h.Step(3);
    EXPECT_FALSE(timer->self.IsRunning());
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"before-stop", "after-stop"}));
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

// Each way a routine can be ended before its wait is over; none may let the body continue.
TEST_F(RoutineTest, StoppedByHandleDisableDeactivateOrDestroy) {
    struct Case {
        const char* name;
        std::function<void(Timer&, RoutineHandle&)> stop;
    };
    const std::vector<Case> cases = {
        {"handle", [](Timer&, RoutineHandle& r) { r.Stop(); }},
        {"disable", [](Timer& t, RoutineHandle&) { t.SetEnabled(false); }},
        {"deactivate", [](Timer& t, RoutineHandle&) { t.gameObject().SetActive(false); }},
        {"destroy", [](Timer& t, RoutineHandle&) { Destroy(&t.gameObject()); }},
    };
    for (const auto& c : cases) {
        Timer* t = World::Get().Create(c.name)->AddComponent<Timer>();
        RoutineHandle r = t->StartRoutine(t->GameWait(0.5));
        EXPECT_TRUE(r.IsRunning()) << c.name;
        h.Step();
        c.stop(*t, r);
        if (std::string(c.name) == "destroy") h.Step();  // destruction lands at the end of the frame
        EXPECT_FALSE(r.IsRunning()) << c.name;
        // Runs well past the 0.5 s wait, so a routine that was still alive would have left its
        // mark by now.
        h.Advance(1.0);
        // In the destroy case the component is gone and t must not be used, though the handle can
        // still be asked.
        if (std::string(c.name) != "destroy") {
            EXPECT_TRUE(t->marks.empty()) << c.name;
            // Coming back does not revive the stopped routine.
            t->SetEnabled(true);
            t->gameObject().SetActive(true);
            h.Advance(1.0);
            EXPECT_TRUE(t->marks.empty()) << c.name;
        }
    }
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
    timer->gameObject().SetActive(false);
    RoutineHandle r = timer->StartRoutine(timer->GameWait(0.1));
    EXPECT_FALSE(r.IsRunning());
    // A refused start throws nothing: it returns a handle that is not running and logs a message.
    EXPECT_TRUE(h.LoggedContaining("cannot start a routine"));
}

TEST_F(RoutineTest, AReusableWaitKeepsTheLengthItWasBuiltWith) {
    double delay = 2.0;
    const WaitForSeconds wait{delay};
    delay = 10.0;
    struct User : Component {
        bool done = false;
        // The wait is taken by value, so the coroutine keeps its own copy across the suspension.
        Routine Run(WaitForSeconds w) {
            co_await w;
            done = true;
        }
    };
    auto* u = World::Get().Create("u")->AddComponent<User>();
    u->StartRoutine(u->Run(wait));
    // Just past 2 s and far from 10 s, so a wait that followed the changed variable would still be
    // pending.
    h.Advance(2.05);
    EXPECT_TRUE(u->done);
}

}  // namespace
