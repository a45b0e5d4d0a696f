// Clip and controller files: sampling of curves, what the readers accept and refuse, and
// loading the real test assets through Resources.
#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/resources.h"
#include "support/harness.h"

namespace engine {
namespace {

// Builds a curve in memory, bypassing the JSON reader. The keys are stored exactly as given,
// neither sorted nor checked, so callers list them in time order.
AnimationCurve Curve(std::vector<Keyframe> keys, AnimProperty p = AnimProperty::PositionY) {
    AnimationCurve c;
    c.property = p;
    c.keys = std::move(keys);
    return c;
}

// An interpolation setting belongs to the key that opens a segment, which is why the last key's
// setting does not affect these results.
TEST(AnimationCurve, SamplesEachInterpolation) {
    const AnimationCurve lin = Curve({{0, 0, KeyInterp::Linear}, {1, 10, KeyInterp::Linear}});
    // Smooth eases with 3u²-2u³: at u = 0.25 that is 0.1875 - 0.03125 = 0.15625, so a rise from 0
    // to 10 reads 1.5625. At 0.75 the mirrored value is 8.4375, and the midpoint matches the
    // linear curve.
    const AnimationCurve smooth = Curve({{0, 0, KeyInterp::Smooth}, {1, 10, KeyInterp::Linear}});
    const AnimationCurve hold = Curve({{0, 0, KeyInterp::Constant}, {1, 10, KeyInterp::Linear}});
    const AnimationCurve active = Curve({{0, 0}, {1, 1}}, AnimProperty::Active);
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    };
    // Times outside the keys hold the nearest end value: -1 reads the first key and 5 reads the
    // last. The 0.99 and 1 pairs check that a stepped curve changes exactly on the next key, not
    // before it.
    const Case cases[] = {
        {&lin, -1, 0},
        {&lin, 0.25f, 2.5f},
        {&lin, 1, 10},
        {&lin, 5, 10},
        {&smooth, 0.25f, 1.5625f},
        {&smooth, 0.5f, 5},
        {&smooth, 0.75f, 8.4375f},
        {&hold, 0.99f, 0},
        {&hold, 1, 10},
        {&active, 0.99f, 0},
        {&active, 1, 1},  // discrete curves step even when keyed linear
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-4f) << "t=" << c.t;
}

// The keys are written out of order, so the reader has to sort them, and the two keys at 0.5 must
// keep their file order, 1 before 3. Swapping them would change the slopes on both sides.
TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
    std::string error;
    const auto clip = AnimationClip::FromJson(
        R"({"kind":"clip","curves":[{"path":"A","property":"scale.x",
            "keys":[{"t":1,"v":5},{"t":0.5,"v":1},{"t":0.5,"v":3},{"t":0,"v":0}]}]})",
        "jump", &error);
    ASSERT_TRUE(clip) << error;
    const AnimationCurve& c = clip->curves.at(0);
    // Halfway from 0 at time 0 to 1 at time 0.5, so the approach to the jump uses the first of the
    // twin keys.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
    // Exactly on the shared time the later key wins. From there the curve runs from 3 to 5, which
    // gives 4 at 0.75.
    EXPECT_NEAR(c.Evaluate(0.5f), 3.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.75f), 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);  // from the last key
}

TEST(AnimationClip, LocalTimeWrapsOrHolds) {
    AnimationClip c;
    c.length = 2;
    c.loop = true;
    // Looping wraps by the length: 5.5 less two whole passes of 2 leaves 1.5. Without the loop the
    // time stops at the length.
    EXPECT_FLOAT_EQ(c.LocalTime(5.5), 1.5f);
    c.loop = false;
    EXPECT_FLOAT_EQ(c.LocalTime(5.5), 2.0f);
    EXPECT_FLOAT_EQ(c.LocalTime(0.5), 0.5f);
}

TEST(AnimationClip, ColourCurveBecomesFourChannelsAndSpritesKeepTheirPaths) {
    std::string error;
    const auto clip = AnimationClip::FromJson(
        R"({"kind":"clip","length":2,"curves":[
            {"path":"Body","property":"color","keys":[{"t":0,"v":[1,0.5,0.25,1]},{"t":1,"v":[1,1,1,0]}]},
            {"path":"Face","property":"sprite","keys":[{"t":1,"v":"art/b"},{"t":0,"v":"art/a"}]}]})",
        "c", &error);
    ASSERT_TRUE(clip) << error;
    // The colour entry expands in place into four curves in red, green, blue, alpha order, so the
    // sprite entry that follows lands at index 4.
    ASSERT_EQ(clip->curves.size(), 5u);
    EXPECT_EQ(clip->curves[1].property, AnimProperty::ColorG);
    // Green goes from 0.5 to 1 and reads 0.75 halfway, while alpha goes from 1 to 0 and reads 0.5.
    // Values taken from the wrong array slot would miss these numbers.
    EXPECT_NEAR(clip->curves[1].Evaluate(0.5f), 0.75f, 1e-5f);
    EXPECT_NEAR(clip->curves[3].Evaluate(0.5f), 0.5f, 1e-5f);
    const AnimationCurve& face = clip->curves[4];
    // A sprite curve evaluates to an index into its own list of paths, carried as a float, hence
    // the cast. The file lists art/b first, so the index must still match the right path once the
    // keys are in time order.
    EXPECT_EQ(face.sprites[static_cast<int>(face.Evaluate(0.2f))], "art/a");
    EXPECT_EQ(face.sprites[static_cast<int>(face.Evaluate(1.5f))], "art/b");
    // A length written in the file is kept even though the last key is at 1. Only a file without
    // one takes its length from the keys, as in the jump test.
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
}

// Apart from the first two, each text is valid JSON of the right general shape with a single rule
// broken: wrong kind, curves not an array, an unsupported property, no keys, a negative key time,
// a value of the wrong type, an unknown interpolation, three colour channels, an event with
// nothing but a time, or a negative length.
TEST(AnimationClip, RefusesMalformedFiles) {
    const char* bad[] = {
        "not json",
        R"([1, 2])",
        R"({"kind":"controller","states":[{"name":"a"}]})",
        R"({"kind":"clip","curves":{}})",
        R"({"kind":"clip","curves":[{"path":"A","property":"position.z","keys":[{"t":0,"v":0}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"position.x","keys":[]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"position.x","keys":[{"t":-1,"v":0}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"position.x","keys":[{"t":0,"v":"up"}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"position.x","keys":[{"t":0,"v":1,"interp":"bouncy"}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"color","keys":[{"t":0,"v":[1,1,1]}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"active","keys":[{"t":0,"v":1}]}]})",
        R"({"kind":"clip","curves":[{"path":"A","property":"sprite","keys":[{"t":0,"v":3}]}]})",
        R"({"kind":"clip","events":[{"t":0.5}]})",
        R"({"kind":"clip","length":-1})",
    };
    for (const char* text : bad) {
        // Declared inside the loop so that a message left by an earlier text cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_EQ(AnimationClip::FromJson(text, "bad", &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Covers names as well as links: state names must be unique and not "*", parameter names must be
// unique even across types, and the default state and both ends of a transition must exist. A
// transition also needs a condition or an exit time, a bool condition must give its value, and a
// trigger condition cannot ask for false.
TEST(AnimatorController, RefusesMalformedFiles) {
    const char* bad[] = {
        R"({"kind":"clip"})",
        R"({"kind":"controller","states":[]})",
        R"({"kind":"controller","states":[{"name":"a"},{"name":"a"}]})",
        R"({"kind":"controller","states":[{"name":"*"}]})",
        R"({"kind":"controller","states":[{"name":"a"}],"defaultState":"b"})",
        R"({"kind":"controller","states":[{"name":"a","clip":"anim/none"}]})",
        R"({"kind":"controller","parameters":[{"name":"p","type":"float"}],"states":[{"name":"a"}]})",
        R"({"kind":"controller","parameters":[{"name":"p","type":"bool"},{"name":"p","type":"trigger"}],"states":[{"name":"a"}]})",
        R"({"kind":"controller","states":[{"name":"a"}],"transitions":[{"from":"a","to":"b","exitTime":1}]})",
        R"({"kind":"controller","states":[{"name":"a"}],"transitions":[{"from":"c","to":"a","exitTime":1}]})",
        R"({"kind":"controller","states":[{"name":"a"},{"name":"b"}],"transitions":[{"from":"a","to":"b"}]})",
        R"({"kind":"controller","states":[{"name":"a"},{"name":"b"}],"transitions":[{"from":"a","to":"b","conditions":[{"parameter":"x"}]}]})",
        R"({"kind":"controller","parameters":[{"name":"p","type":"bool"}],"states":[{"name":"a"},{"name":"b"}],
            "transitions":[{"from":"a","to":"b","conditions":[{"parameter":"p"}]}]})",
        R"({"kind":"controller","parameters":[{"name":"t","type":"trigger"}],"states":[{"name":"a"},{"name":"b"}],
            "transitions":[{"from":"a","to":"b","conditions":[{"parameter":"t","value":false}]}]})",
    };
    for (const char* text : bad) {
        std::string error;
        // The clip lookup finds nothing, which is what makes the state naming "anim/none" fail.
        // The other texts name no clip, so the lookup cannot be the cause of their refusal.
        EXPECT_EQ(AnimatorController::FromJson(
                      text, "bad", [](const std::string&) { return nullptr; }, &error),
                  nullptr)
            << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(AnimationAssets, TestControllerLoadsWithItsClipsThroughResources) {
    testing::SceneHarness h;
    // The loaders must be in place before the first load, because Resources reads clips and
    // controllers through them.
    InstallAnimationLoaders();
    const auto c = Resources::Load<AnimatorController>("anim/test/controller");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->states.size(), 3u);
    EXPECT_EQ(c->states[c->defaultState].name, "idle");
    // The index found here is used for both the states and their outgoing transitions, since the
    // two lists run in parallel. It is checked before use because a missing state would give no
    // valid index.
    const int jump = c->FindState("Jump");
    ASSERT_GE(jump, 0);
    ASSERT_TRUE(c->states[jump].clip);
    EXPECT_FALSE(c->states[jump].clip->loop);
    EXPECT_FLOAT_EQ(c->states[jump].clip->length, 0.5f);
    ASSERT_EQ(c->anyStateTransitions.size(), 1u);
    EXPECT_EQ(c->anyStateTransitions[0].to, jump);
    ASSERT_EQ(c->stateTransitions[jump].size(), 1u);
    // The fallback of -1 turns a missing exit time into a failed comparison. Exit time counts clip
    // lengths, so 1.0 on this 0.5 s clip means leaving after 0.5 s.
    EXPECT_FLOAT_EQ(c->stateTransitions[jump][0].exitTime.value_or(-1), 1.0f);
    // Clips are shared: the controller's clip is the one Resources hands out.
    EXPECT_EQ(c->states[jump].clip, Resources::Load<AnimationClip>("anim/test/jump"));
    // Types do not mix, and paths outside anim/ are not ours.
    EXPECT_EQ(Resources::Load<AnimationClip>("anim/test/controller"), nullptr);
    // Asking for a controller file as a clip gives null and also a log line, so a mistaken type
    // can be noticed.
    EXPECT_TRUE(h.LoggedContaining("ANIM: cannot read 'anim/test/controller'"));
    EXPECT_EQ(Resources::Load<AnimationClip>("test/bounce"), nullptr);
}

TEST(AnimationAssets, LoadersComeBackAfterResourcesAreCleared) {
    testing::SceneHarness h;
    InstallAnimationLoaders();
    ASSERT_TRUE(Resources::Load<AnimationClip>("anim/test/bounce"));
    // Clearing removes the installed loaders too, so the same path that loaded a moment ago now
    // gives null until they are installed again.
    Resources::Clear();
    EXPECT_EQ(Resources::Load<AnimationClip>("anim/test/bounce"), nullptr);
    InstallAnimationLoaders();
    EXPECT_TRUE(Resources::Load<AnimationClip>("anim/test/bounce"));
    InstallAnimationLoaders();  // a second install adds nothing twice
    EXPECT_TRUE(Resources::Load<AnimationClip>("anim/test/wave"));
}

}  // namespace
}  // namespace engine
