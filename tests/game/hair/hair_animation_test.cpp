/*
 * Tests how a strand flutters: which sorting order it gets, which sprite it shows and when that
 * sprite changes. The first test feeds a table of layers and angles straight to SortingOrderFor.
 * The others build a salon scene and tick HairAnimation, either by calling Animate or by running
 * frames with the drier pressed. A timer still at zero is taken as the sign that a strand was not
 * ticked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hair_fixture.h"

namespace tresselle::testing {
namespace {

using Layer = HairAnimation::HairLayer;
using Sub = HairAnimation::HairSubLayer;

TEST(FlutterSortingOrder, FollowsTheLayerTable) {
    constexpr int kKeep = 17;  // the order before the tick
    struct Case {
        Layer layer;
        Sub sub;
        float z;
        int expected;
    };
    // Upper and lower layers mirror each other when there is no sublayer: at 10 degrees the upper
    // gives 29 and the lower 31. Exactly 90 and 270 belong to neither half, so the order passed in
    // comes back. The middle and back rows expect that too.
    const Case cases[] = {
        {Layer::LeftLayer, Sub::None, 45, 32},        {Layer::LeftLayer, Sub::None, 180, 28},
        {Layer::RightLayer, Sub::UpperLeftLayer, 301, 32}, {Layer::RightLayer, Sub::None, 300, 28},
        {Layer::RightLayer, Sub::None, 90, 28},
        {Layer::UpperLayer, Sub::UpperRightLayer, 200, 31}, {Layer::UpperLayer, Sub::UpperRightLayer, 180, 28},
        {Layer::UpperLayer, Sub::UpperRightLayer, 250, 28}, {Layer::UpperLayer, Sub::UpperLeftLayer, 100, 28},
        {Layer::UpperLayer, Sub::UpperLeftLayer, 80, 31},   {Layer::UpperLayer, Sub::UpperLeftLayer, 180, 31},
        {Layer::UpperLayer, Sub::None, 10, 29},             {Layer::UpperLayer, Sub::None, 280, 29},
        {Layer::UpperLayer, Sub::None, 135, 31},            {Layer::UpperLayer, Sub::None, 90, kKeep},
        {Layer::UpperLayer, Sub::None, 270, kKeep},         {Layer::LowerLayer, Sub::None, 10, 31},
        {Layer::LowerLayer, Sub::UpperRightLayer, 300, 31}, {Layer::LowerLayer, Sub::None, 180, 29},
        {Layer::LowerLayer, Sub::None, 90, kKeep},          {Layer::LowerLayer, Sub::None, 270, kKeep},
        {Layer::MiddleLayer, Sub::None, 45, kKeep},         {Layer::BackLayer, Sub::None, 200, kKeep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HairAnimation::SortingOrderFor(c.layer, c.sub, c.z, kKeep), c.expected)
            << static_cast<int>(c.layer) << "/" << static_cast<int>(c.sub) << " at " << c.z;
}

using Flutter = HairScene;

// Strand 0 gets 32 at 45 degrees and 28 once turned to 180. Strand 1 points at exactly 90 in the
// upper layer, where the table changes nothing, so its own 14 survives.
TEST_F(Flutter, TickSetsTheOrderByWhereTheStrandPoints) {
    StrandSpec left{Vec3(1, 1, 0), 45.0f};
    left.layer = Layer::LeftLayer;
    StrandSpec upper{Vec3(-1, 1, 0), 90.0f};
    upper.layer = Layer::UpperLayer;
    upper.sortingOrder = 14;
    BuildScene({left, upper});
    HairAnimation* a = S(0)->_hairAnim;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->hair, S(0));
    EXPECT_EQ(a->thisRenderer, S(0)->thisRenderer);
    a->Animate();  // waitTime 0: the first tick changes
    EXPECT_EQ(S(0)->thisRenderer->sortingOrder, 32);
    T(0).SetEulerAngles(Vec3(0, 0, 180));
    a->Animate();
    EXPECT_EQ(S(0)->thisRenderer->sortingOrder, 28);
    S(1)->_hairAnim->Animate();
    EXPECT_EQ(S(1)->thisRenderer->sortingOrder, 14);
}

TEST_F(Flutter, FramesAlternateWithinTheTypesSet) {
    BuildScene({{}});
    HairAnimation* a = S(0)->_hairAnim;
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        a->Animate();
        seen.push_back(SpriteName(S(0)->thisRenderer));
    }
    // Changing the type swaps the sprite set but does not restart the counter: the fourth tick
    // shows braid frame 1, not 0, and then wraps the counter back to 0.
    S(0)->MakeHairBraid();
    a->Animate();
    seen.push_back(SpriteName(S(0)->thisRenderer));
    EXPECT_EQ(seen, (std::vector<std::string>{"flutterDefault0", "flutterDefault1", "flutterDefault0",
                                              "flutterBraid1"}));
    EXPECT_EQ(a->counter, 0);
}

TEST_F(Flutter, UnderTheDrierTheFrameChangesEveryTenthFrameAtFifteenHundredths) {
    BuildScene({{Vec3(1, 1, 0)}});
    Select(Tool::HairDrier);
    // The finger is well clear of the strand, which hangs down from (1, 1): the drier need not
    // touch a strand to make it flutter.
    Press({0, 3});
    HairAnimation* a = S(0)->_hairAnim;
    a->waitTime = 0.15f;
    // Zeroed after the press, so the frame spent on pressing does not count. Nine frames at 60 a
    // second add up to 0.15, and the change is expected on the tenth.
    a->timer = 0.0f;
    std::vector<int> changes;
    std::string last = SpriteName(S(0)->thisRenderer);
    for (int frame = 1; frame <= 40; ++frame) {
        Move({0, 3});
        const std::string now = SpriteName(S(0)->thisRenderer);
        if (now != last) changes.push_back(frame);
        last = now;
    }
    Lift();
    EXPECT_EQ(changes, (std::vector<int>{10, 20, 30, 40}));
    // Drying stopped: the strand keeps its last frame.
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), last);
}

TEST_F(Flutter, HiddenStrandsAndOtherToolsDoNotFlutter) {
    BuildScene({{Vec3(1, 1, 0)}, {Vec3(-1, 1, 0)}});
    S(1)->thisRenderer->SetEnabled(false);
    Select(Tool::Comb);
    // The comb passes right over strand 0 and still must not start its timer.
    Press({1, 0.5f});
    Move({1, 0.4f});
    Lift();
    EXPECT_EQ(S(0)->_hairAnim->timer, 0.0f);
    Select(Tool::HairDrier);
    Press({0, 3});
    Lift();
    EXPECT_GT(S(0)->_hairAnim->timer, 0.0f);  // counting towards its first frame
    EXPECT_EQ(S(1)->_hairAnim->timer, 0.0f);
    EXPECT_EQ(SpriteName(S(1)->thisRenderer), "defaultHair");
}

}  // namespace
}  // namespace tresselle::testing
