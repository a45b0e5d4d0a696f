/*
 * Checks how coroutine routines start, wait, resume and stop. Most tests start one of Timer's
 * routines, let the harness run frames and read marks to see how far the body came. StartRoutine
 * runs the body up to its first wait, and from there it moves on as frames pass. The fixture
 * builds a new Timer for each test. Where a routine is stopped early, its handle shows that it
 * ended and marks shows that the body did not go on.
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
    // The length is taken by value, so the coroutine keeps its own copy while suspended.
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
    // Both pointers are followed only after the wait, so the bools behind them must outlive the
    // suspended routine.
    Routine EndFrame(bool* renderedBefore, const bool* rendered) {
        co_await EndOfFrame();
        *renderedBefore = *rendered;
    }
    Routine Nested() {
        // Holds this body until Inner has run to its end, so "inner" comes before "outer-after".
        co_await Inner();
        marks.push_back("outer-after");
    }
    Routine Inner() {
        co_await NextFrame();
        marks.push_back("inner");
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
    // 0.95 s falls short of the 1 s wait; the 0.06 s that follow bring it to 1.01 s, just past it.
    h.Advance(0.95);
    EXPECT_EQ(timer->marks.back(), "next");
    h.Advance(0.06);
    EXPECT_EQ(timer->marks.back(), "after1s");
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Time::SetTimeScale(0.5f);
    timer->StartRoutine(timer->GameWait(1.0));
    timer->StartRoutine(timer->RealWait(1.0));
    // At half speed 61 frames are about 1.02 s of real time but only 0.51 s of game time. After
    // 121 frames game time reaches about 1.01 s and the other wait ends too.
    h.Step(61);  // a little over 1 s of real time
    ASSERT_EQ(timer->marks.size(), 1u);
    EXPECT_EQ(timer->marks[0].substr(0, 5), "real@");
    h.Step(60);
    ASSERT_EQ(timer->marks.size(), 2u);
    EXPECT_EQ(timer->marks[1].substr(0, 5), "game@");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRendering) {
    bool rendered = false, seen = false;
    // The routine copies this flag when it resumes, so resuming before the Render phase would
    // leave seen false.
    const auto hook = World::Get().AddHook(World::Phase::Render, [&] { rendered = true; });
    timer->StartRoutine(timer->EndFrame(&seen, &rendered));
    h.Step();
    World::Get().RemoveHook(hook);
    EXPECT_TRUE(seen);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItNested) {
    timer->StartRoutine(timer->Nested());
    // One frame yields both marks: once Inner ends, Nested carries on within that same frame.
    h.Step();
    EXPECT_EQ(timer->marks, (std::vector<std::string>{"inner", "outer-after"}));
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
        // One frame is far less than the 0.5 s wait, so the routine is suspended in the middle of
        // it when the stop comes.
        h.Step();
        c.stop(*t, r);
        if (std::string(c.name) == "destroy") h.Step();  // destruction lands at the end of the frame
        EXPECT_FALSE(r.IsRunning()) << c.name;
        // A full second is well past the 0.5 s wait, so a routine that was still alive would have
        // left its mark by now.
        h.Advance(1.0);
        // In the destroy case t points to a freed component here and must not be touched.
        if (std::string(c.name) != "destroy") {
            EXPECT_TRUE(t->marks.empty()) << c.name;
            // Coming back does not revive the stopped routine.
            t->SetEnabled(true);
            t->gameObject().SetActive(true);
            h.Advance(1.0);
            EXPECT_TRUE(t->marks.empty()) << c.name;
        }
    }
    // Stopped routines must also leave the world's count, not just stay silent.
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
    timer->gameObject().SetActive(false);
    // A refused start still returns a handle that can be asked; it reports not running, and the
    // reason goes to the log.
    RoutineHandle r = timer->StartRoutine(timer->GameWait(0.1));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(h.LoggedContaining("cannot start a routine"));
}

TEST_F(RoutineTest, AReusableWaitKeepsTheLengthItWasBuiltWith) {
    double delay = 2.0;
    const WaitForSeconds wait{delay};
    delay = 10.0;
    struct User : Component {
        bool done = false;
        Routine Run(WaitForSeconds w) {
            co_await w;
            done = true;
        }
    };
    auto* u = World::Get().Create("u")->AddComponent<User>();
    u->StartRoutine(u->Run(wait));
    // 2.05 s is past the 2 s the wait was built with but far short of 10, so a wait that followed
    // the changed variable would still be pending.
    h.Advance(2.05);
    EXPECT_TRUE(u->done);
}

}  // namespace
