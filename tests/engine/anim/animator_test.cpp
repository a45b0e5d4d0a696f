// The animator on the real test controller (assets/anim/test): states, triggers, bools, exit
// time, freezing, resets, events and the pose it writes.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "support/harness.h"

namespace engine {
namespace {

using testing::SceneHarness;

// Keeps a copy of every event it receives, in order, so a test can still read them after the
// callback has returned.
struct EventRecorder : Component, AnimationEventReceiver {
    std::vector<AnimationEvent> seen;
    bool OnAnimationEvent(const AnimationEvent& e) override {
        seen.push_back(e);
        return true;
    }
    int Count(const std::string& function) const {
        return static_cast<int>(
            std::count_if(seen.begin(), seen.end(), [&](const auto& e) { return e.function == function; }));
    }
};

// Hands out one shared sprite per name for the whole test program. Tests compare sprite pointers,
// so the sprite a clip assigns and the one a test expects must be the same object. The first
// request for a name inserts an empty entry, which is then filled.
SpritePtr TestSprite(const std::string& name) {
    static std::map<std::string, SpritePtr> sprites;
    auto& s = sprites[name];
    if (!s) {
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        s = sp;
    }
    return s;
}

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registered before the controller is loaded, so the clips' sprite paths resolve to the
        // shared test sprites. Capturing n by value is enough: it points to a string literal,
        // which outlives the loop.
        for (const char* n : {"test/face_surprise", "test/face_smile", "test/face_plain"})
            Resources::Register<Sprite>(n, [n] { return std::const_pointer_cast<Sprite>(TestSprite(n)); });
        h.Build([this] {
            hero = World::Get().Create("Hero");
            body = World::Get().Create("Body", &hero->transform());
            body->AddComponent<SpriteRenderer>();
            arm = World::Get().Create("Arm", &body->transform());
            face = World::Get().Create("Face", &hero->transform());
            // Starts on the plain face, so a change to surprise or smile can only come from a
            // clip.
            face->AddComponent<SpriteRenderer>()->sprite = TestSprite("test/face_plain");
            hat = World::Get().Create("Hat", &hero->transform());
            // Inactive from the start, to show that a clip can switch on an object that was off
            // when the animator was set up.
            hat->SetActive(false);
            // Sits on the animator's own object, where clip events are delivered.
            recorder = hero->AddComponent<EventRecorder>();
            animator = hero->AddComponent<Animator>();
            ASSERT_TRUE(animator->SetController("anim/test/controller"));
        });
    }

    // Local positions keep the two movements apart: Hero's jump does not show up in Body's
    // reading.
    float BodyY() const { return body->transform().localPosition().y; }
    float HeroY() const { return hero->transform().localPosition().y; }

    SceneHarness h;
    // Plain pointers to objects created through World, which the fixture never deletes itself. A
    // test that destroys one must not use its pointer afterwards.
    SceneObject *hero = nullptr, *body = nullptr, *arm = nullptr, *face = nullptr, *hat = nullptr;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoopsItsClip) {
    EXPECT_EQ(animator->GetCurrentStateName(), "idle");
    EXPECT_TRUE(animator->IsInState("idle"));
    h.Advance(0.25);
    // Loose bounds on the way up: clearly off the ground, but still under the 0.2 peak reached at
    // half a second.
    const float rising = BodyY();
    EXPECT_GT(rising, 0.05f);
    EXPECT_LT(rising, 0.2f);
    h.Advance(0.25);
    EXPECT_NEAR(BodyY(), 0.2f, 0.01f);  // the smooth key's peak at 0.5 s
    h.Advance(1.0);                     // one loop later: the same place
    EXPECT_NEAR(BodyY(), 0.2f, 0.01f);
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, TriggerPlaysItsStateAndReturnsByExitTime) {
    h.Step();
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->IsInState("idle"));  // taken at the next animate step
    h.Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
    // The step that enters a state also writes its pose, so the jump's first sprite is already
    // showing.
    EXPECT_EQ(face->GetComponent<SpriteRenderer>()->sprite, TestSprite("test/face_surprise"));
    // Brings the 0.5 s jump close to its middle, where the hero is near the top. The next advance
    // ends at about 0.43 s, past the change to the smile but before the exit.
    h.Advance(0.23);
    EXPECT_GT(HeroY(), 0.9f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    h.Advance(0.2);
    EXPECT_EQ(face->GetComponent<SpriteRenderer>()->sprite, TestSprite("test/face_smile"));
    EXPECT_TRUE(animator->IsInState("Jump"));
    // Less than a tenth of a second of the jump is left, so a 0.2 s limit allows for step rounding
    // while still catching an exit that never comes.
    EXPECT_TRUE(h.StepUntil([&] { return animator->IsInState("idle"); }, 0.2));
    // Idle begins again from zero instead of picking up where it was interrupted. Its clip lasts
    // one second, so 0.1 here is a tenth of a second.
    EXPECT_LE(animator->GetCurrentNormalizedTime(), 0.1f);
    // The trigger was used up: the jump does not start again.
    h.Advance(0.5);
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsATriggerNotYetTaken) {
    // Being disabled does not discard a pending trigger, as a later test shows. So staying in idle
    // after enabling again proves that the reset removed it.
    animator->SetEnabled(false);
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    animator->SetEnabled(true);
    h.Step(3);
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, UnknownTriggerLeavesTheStateAloneAndIsLoggedOnce) {
    h.Advance(0.3);
    animator->SetTrigger("Dance");
    animator->SetTrigger("Dance");
    h.Step(5);
    EXPECT_TRUE(animator->IsInState("idle"));
    // Two calls with the same unknown name leave one log line, so a call repeated each frame does
    // not flood the log.
    EXPECT_EQ(h.CountLogged("ANIM: unknown trigger 'Dance' on 'Hero'"), 1);
    // A bool is not a trigger either.
    animator->SetTrigger("isWaving");
    // If the trigger call had set the bool, this step would have entered the wave state.
    h.Step();
    EXPECT_TRUE(animator->IsInState("idle"));
    EXPECT_TRUE(h.Logged("ANIM: unknown trigger 'isWaving' on 'Hero'"));
}

TEST_F(AnimatorTest, BoolsMoveBetweenStatesBothWays) {
    EXPECT_FALSE(animator->GetBool("isWaving"));
    EXPECT_FALSE(hat->activeSelf());
    animator->SetBool("isWaving", true);
    EXPECT_TRUE(animator->GetBool("isWaving"));
    h.Step();
    EXPECT_TRUE(animator->IsInState("wave"));
    EXPECT_TRUE(hat->activeSelf());  // switched on by the clip although it starts inactive
    // Reads the wave about 0.3 s in, while the tint is partly faded: green and alpha have dropped
    // while red stays at full.
    h.Advance(0.28);
    EXPECT_GT(arm->transform().localEulerAngles().z, 30.0f);
    const Color tint = body->GetComponent<SpriteRenderer>()->color;
    EXPECT_LT(tint.w, 0.7f);
    EXPECT_LT(tint.y, 0.9f);
    EXPECT_FLOAT_EQ(tint.x, 1.0f);

    animator->SetBool("isWaving", false);
    h.Step();
    EXPECT_TRUE(animator->IsInState("idle"));
    // Any-state transitions also leave the bool-driven state.
    animator->SetBool("isWaving", true);
    h.Step();
    ASSERT_TRUE(animator->IsInState("wave"));
    // The bool is still true here, so the jump interrupts a state whose own reason to continue
    // still holds.
    animator->SetTrigger("Jump");
    h.Step();
    EXPECT_TRUE(animator->IsInState("Jump"));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndCarriesOnWhenEnabled) {
    h.Advance(0.1);
    const float before = BodyY();
    // Both readings fall before the peak at 0.5 s, so the second must be higher. Without that, a
    // frozen pose could not be told from one that never moved.
    h.Advance(0.1);
    const float held = BodyY();
    ASSERT_GT(held, before);  // it was moving
    const float heldTime = animator->GetCurrentNormalizedTime();
    animator->SetEnabled(false);
    // Long enough to carry a running clip past its peak and down again, so an unchanged height
    // shows that the pose was held.
    h.Advance(0.6);
    EXPECT_FLOAT_EQ(BodyY(), held);
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), heldTime);
    // Parameters still land and wait for the animator.
    animator->SetTrigger("Jump");
    h.Step(3);
    EXPECT_TRUE(animator->IsInState("idle"));
    // The hero has not left the ground: the waiting trigger neither changes the state nor writes
    // any of the jump's pose.
    EXPECT_FLOAT_EQ(HeroY(), 0.0f);

    animator->SetEnabled(true);
    h.Step();
    EXPECT_TRUE(animator->IsInState("Jump"));
}

TEST_F(AnimatorTest, DisabledInIdleResumesFromTheSameTime) {
    h.Advance(0.2);
    animator->SetEnabled(false);
    const float heldTime = animator->GetCurrentNormalizedTime();
    h.Advance(1.0);
    animator->SetEnabled(true);
    h.Step();
    // Time resumes from the held value and gains only the one step taken since. A 1/60 s step of
    // the one-second clip adds 1/60, so a hold at 0.2 reads about 0.2167.
    EXPECT_NEAR(animator->GetCurrentNormalizedTime(), heldTime + 1.0f / 60.0f, 1e-4f);
}

// Deactivating the object differs from disabling the component: it forgets both the current state
// and pending triggers, where disabling keeps them.
TEST_F(AnimatorTest, DeactivatedObjectStartsOverInTheDefaultState) {
    animator->SetTrigger("Jump");
    h.Step();
    ASSERT_TRUE(animator->IsInState("Jump"));
    hero->SetActive(false);
    h.Step();
    animator->SetTrigger("Jump");  // pending while inactive, dropped by the restart
    hero->SetActive(true);
    // Checked before any step, so the restart has to happen during activation itself.
    EXPECT_TRUE(animator->IsInState("idle"));
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.0f);
    h.Step(3);
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, PlayStartsAStateFromTheBeginning) {
    h.Step();
    animator->SetTrigger("Jump");
    h.Advance(0.3);
    ASSERT_TRUE(animator->IsInState("Jump"));
    // Play acts at once, unlike a trigger, which waits for the next step. Playing the state
    // already running rewinds it to zero.
    animator->Play("Jump");
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.0f);
    // The two stretches add up to 0.6 s, longer than the 0.5 s clip, so still being in the jump
    // depends on the rewind. Each stretch passes the top event once, which makes two.
    h.Advance(0.3);
    EXPECT_TRUE(animator->IsInState("Jump"));  // restarted, so not yet over
    EXPECT_EQ(recorder->Count("OnJumpTop"), 2);

    animator->Play("wave");
    EXPECT_TRUE(animator->IsInState("wave"));
    h.Step();
    EXPECT_TRUE(animator->IsInState("idle"));  // isWaving is false, so it leaves at once

    // An unknown name is logged and leaves the current state running.
    animator->Play("fly");
    EXPECT_TRUE(animator->IsInState("idle"));
    EXPECT_TRUE(h.Logged("ANIM: unknown state 'fly' on 'Hero'"));
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPass) {
    h.Advance(2.9);  // looping idle: passes its 0.5 s event at 0.5, 1.5 and 2.5
    EXPECT_EQ(recorder->Count("OnBounce"), 3);

    // Emptied so that the first recorded event below belongs to the jump, not to an earlier
    // bounce.
    recorder->seen.clear();
    animator->SetTrigger("Jump");
    h.Advance(1.0);  // the jump plays once, then idle again from 0
    EXPECT_EQ(recorder->Count("OnJumpTop"), 1);
    ASSERT_FALSE(recorder->seen.empty());
    EXPECT_EQ(recorder->seen.front().stringParameter, "top");
    EXPECT_FLOAT_EQ(recorder->seen.front().floatParameter, 1.0f);
    EXPECT_EQ(recorder->Count("OnBounce"), 0);  // idle restarted about 0.5 s ago, not yet at its event
    // Idle is now about 0.7 s into its new pass, beyond its event at 0.5 s.
    h.Advance(0.2);
    EXPECT_EQ(recorder->Count("OnBounce"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
    World::Get().Destroy(recorder);
    // Two seconds pass the bounce event at 0.5 and 1.5 s, yet only the first miss is logged.
    h.Advance(2.0);
    EXPECT_EQ(h.CountLogged("ANIM: no receiver for event 'OnBounce' on 'Hero'"), 1);
}

TEST_F(AnimatorTest, ReceiverThatDisablesTheAnimatorFreezesItAtOnce) {
    // Switches the animator off from inside the callback the animator itself is making, so the
    // change arrives in the middle of an update.
    struct Stopper : Component, AnimationEventReceiver {
        Animator* target = nullptr;
        bool OnAnimationEvent(const AnimationEvent&) override {
            target->SetEnabled(false);
            return true;
        }
    };
    hero->AddComponent<Stopper>()->target = animator;
    h.Advance(1.0);
    EXPECT_FALSE(animator->enabled());
    const float t = animator->GetCurrentNormalizedTime();
    // The bounce event is at 0.5 and one step is about 0.017, so the tolerance of 0.02 allows for
    // stopping on the step that crossed it but not one later.
    EXPECT_NEAR(t, 0.5f, 0.02f);
    h.Advance(0.5);
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), t);
}

// An animator without a controller still answers: an empty state name, false for a bool, and a log
// line for a trigger. A failed load returns false and logs the path.
TEST(AnimatorWithoutController, AnswersEmptyAndLogsMisuse) {
    SceneHarness h;
    Animator* a = nullptr;
    h.Build([&] { a = World::Get().Create("Prop")->AddComponent<Animator>(); });
    h.Step();
    EXPECT_EQ(a->GetCurrentStateName(), "");
    a->SetTrigger("Entry");
    EXPECT_FALSE(a->GetBool("isExit"));
    EXPECT_TRUE(h.Logged("ANIM: unknown trigger 'Entry' on 'Prop'"));
    EXPECT_FALSE(a->SetController("anim/test/nothing_here"));
    EXPECT_TRUE(h.Logged("ANIM: no controller 'anim/test/nothing_here'"));
}

TEST(AnimatorControllerSwap, NewControllerStartsInItsDefaultStateWithDefaults) {
    SceneHarness h;
    Animator* a = nullptr;
    h.Build([&] {
        a = World::Get().Create("Prop")->AddComponent<Animator>();
        a->SetController("anim/test/controller");
    });
    // Gives the first controller a true value, so that a value carried over to the next one would
    // be noticed.
    a->SetBool("isWaving", true);
    h.Step();
    ASSERT_TRUE(a->IsInState("wave"));
    std::string error;
    // The clip lookup may be null here because neither state names a clip.
    auto other = AnimatorController::FromJson(
        R"({"kind":"controller","parameters":[{"name":"isWaving","type":"bool"}],
            "states":[{"name":"rest"},{"name":"busy"}],"defaultState":"rest",
            "transitions":[{"from":"rest","to":"busy","conditions":[{"parameter":"isWaving","value":true}]}]})",
        "inline", nullptr, &error);
    ASSERT_TRUE(other) << error;
    // Set directly on the field, without SetController, so the animator has to notice the new
    // controller by itself on the next step.
    a->controller = other;
    h.Step();
    // Both controllers have a bool of the same name. Had its old value survived, rest would have
    // moved on to busy.
    EXPECT_TRUE(a->IsInState("rest"));  // isWaving went back to its default, false
    EXPECT_FALSE(a->GetBool("isWaving"));
}

}  // namespace
}  // namespace engine
