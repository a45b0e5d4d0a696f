/*
 * Checks what each tool does to strands when a finger is pressed, moved and lifted. A test builds
 * strands, picks a tool with Select, then plays a stroke with Press, Move and Lift, or with Stroke
 * for a whole one at a point. Two lengths matter throughout: the visible one, which is the
 * strand's y scale, and the stored one in the entry's yScale, which limits combing and is restored
 * by the drier and the shower. Several results reach the record only at the release, so the place
 * of Lift among the checks matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hair_fixture.h"

namespace tresselle::testing {
namespace {

// A strand rooted at (1, 1) hanging down: its box is x in (0.951, 1.049), y in (1 - 1.96 L, 1).
StrandSpec At11(float length = 1.0f) { return StrandSpec{Vec3(1, 1, 0), 180.0f, length}; }

using DrierResponse = HairScene;

TEST_F(DrierResponse, TurnsAwayFromTheFingerAtItsStoredLength) {
    StrandSpec s = At11(0.5f);
    s.orientation = HairOrientationType::Flip;
    BuildScene({s});
    // Differs from the visible 0.5 so that the length check below can tell which of the two the
    // drier uses.
    Entry(0).yScale = 1.2f;
    Select(Tool::HairDrier);
    const Vec3 root = T(0).position();
    Press({0, 3});
    EXPECT_TRUE(manager->isHairDrierStart);
    // From the finger (0, 3) to the root (1, 1) is (1, -2), at -63.43 degrees. Less 90 and
    // wrapped, that is 206.57.
    EXPECT_NEAR(Angle(0), 206.57f, 0.01f);
    const Vec3 up = T(0).up();
    EXPECT_NEAR(up.x, 1.0f / std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(up.y, -2.0f / std::sqrt(5.0f), 1e-4f);
    EXPECT_FLOAT_EQ(Length(0), 1.2f);
    ExpectVec(T(0).position(), root, 1e-5f);
    // Holds the raw direction, before the quarter turn and the wrap that give the strand's z.
    EXPECT_NEAR(S(0)->drierPrevAngle, -63.43f, 0.01f);
    EXPECT_EQ(S(0)->hairOrientationType, HairOrientationType::None);
    EXPECT_TRUE(Record().isCharacterDataUpdate);
    // The wait time is not one fixed value, so only its range is checked.
    EXPECT_GE(S(0)->_hairAnim->waitTime, 0.1f);
    EXPECT_LE(S(0)->_hairAnim->waitTime, 0.2f);

    Lift();
    EXPECT_FALSE(manager->isHairDrierStart);
    // The look is read from the entry after the lift, since the release is what saves it.
    EXPECT_NEAR(Entry(0).hairRotation.z, 206.57f, 0.01f);
    EXPECT_FLOAT_EQ(Entry(0).hairSize.y, 1.2f);
    EXPECT_EQ(Entry(0).hairOrientationType, HairOrientationType::None);
}

TEST_F(DrierResponse, StrokeBegunOutsideTheDryingAreaDoesNothingAtAll) {
    BuildScene({At11()});
    Select(Tool::Shampoo);
    Stroke({1, 0.5f});
    ASSERT_EQ(S(0)->shampooBubbles.size(), 1u);
    Select(Tool::HairDrier);
    Press({0, -1});  // below the area
    EXPECT_FALSE(manager->isHairDrierStart);
    // A stroke begun here would dry the strand, as the test above shows. Moving in does not start
    // it, because the starting point decides for the whole stroke.
    Move({0, 3});
    EXPECT_FLOAT_EQ(Angle(0), 180.0f);
    EXPECT_EQ(S(0)->shampooBubbles.size(), 1u);  // not even bubbles are removed
    Lift();
}

TEST_F(DrierResponse, RemovesBubblesEvenFromAHiddenStrandOrOutsideTheArea) {
    BuildScene({At11(), {Vec3(-1, 1, 0)}});
    Select(Tool::Shampoo);
    Stroke({1, 0.5f});
    Stroke({-1, 0.5f});
    ASSERT_EQ(S(0)->shampooBubbles.size(), 1u);
    ASSERT_EQ(S(1)->shampooBubbles.size(), 1u);
    S(1)->thisRenderer->SetEnabled(false);
    Select(Tool::HairDrier);
    Press({0, 3});
    // Leaving the area does not end a stroke that began inside it.
    Move({0, -2});  // drying stays on outside the area
    // Bubble removal and turning are separate steps: the hidden strand loses its bubble, but its
    // angle stays at 180.
    EXPECT_TRUE(S(0)->shampooBubbles.empty());
    EXPECT_TRUE(S(1)->shampooBubbles.empty());
    EXPECT_FLOAT_EQ(Angle(1), 180.0f);  // the hidden strand does not turn
    EXPECT_EQ(controller->bubbleCount, 0);
    Lift();
}

using CombResponse = HairScene;

TEST_F(CombResponse, CaughtStrandPointsAtTheFingerAndStretchesWithinItsStoredLength) {
    BuildScene({At11(1.5f), {Vec3(-1, 1, 0), 180.0f, 1.0f}});
    Select(Tool::Comb);
    Press({1, 0.5f});  // on strand 0 only
    EXPECT_TRUE(S(0)->isRadyForComb);
    EXPECT_FALSE(S(1)->isRadyForComb);
    Move({2, -1});
    EXPECT_NEAR(Angle(0), 206.57f, 0.01f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultRotateHair");
    // The finger is sqrt(5) from the root, and a scale of 1 is 1.96 units, so the length is 2.236
    // / 1.96 = 1.141. That is below the stored 1.5 and therefore allowed.
    EXPECT_NEAR(Length(0), std::sqrt(5.0f) / 1.96f, 1e-4f);
    // This is the direction from finger to root, (-1, 2), the same measure the drier keeps,
    // although the strand itself points the other way.
    EXPECT_NEAR(S(0)->drierPrevAngle, 116.57f, 0.01f);
    EXPECT_TRUE(Record().isCharacterDataUpdate);
    EXPECT_FLOAT_EQ(Angle(1), 180.0f);
    Lift();
    EXPECT_FALSE(S(0)->isRadyForComb);
    EXPECT_NEAR(Entry(0).hairSize.y, std::sqrt(5.0f) / 1.96f, 1e-4f);
    EXPECT_FLOAT_EQ(Entry(0).yScale, 1.5f);  // the comb does not change the stored length
}

TEST_F(CombResponse, ShortStoredLengthOnlyTurnsTheStrand) {
    BuildScene({At11(1.0f)});
    Select(Tool::Comb);
    Press({1, -0.9f});  // near the tip: 1.9 / 1.96
    const float before = Length(0);
    EXPECT_NEAR(before, 1.9f / 1.96f, 1e-4f);
    Move({2, -1});  // sqrt(5) / 1.96 = 1.1409 would exceed the stored 1.0
    EXPECT_NEAR(Angle(0), 206.57f, 0.01f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultRotateHair");
    // A length above the stored one is refused and not trimmed to it: the strand stays at 0.969
    // instead of going to 1.0. The turn and the sprite change still happen.
    EXPECT_FLOAT_EQ(Length(0), before);
    Lift();
}

TEST_F(CombResponse, SpriteFollowsTheSideTheStrandPointsTo) {
    BuildScene({At11(1.0f)});
    S(0)->MakeHairCurl();
    Select(Tool::Comb);
    Press({1, 0.5f});
    // The direction (-1, -1) gives z = 135, on the plain side. Moving to (2, 0) gives (1, -1) and
    // z = 225, on the mirrored side.
    Move({0, 0});  // down-left of the root: z below 180
    EXPECT_LT(Angle(0), 180.0f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "curlHair");
    Move({2, 0});
    EXPECT_GT(Angle(0), 180.0f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "curlRotateHair");
    Lift();
    S(0)->MakeHairBraid();
    // The strand still points down-right from the last stroke, so this point lies on it. Its z
    // stays above 180, where a curl would show its mirrored sprite.
    Press({1.5f, 0.5f});
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "braidHair");  // braids have no mirrored form
    Lift();
}

TEST_F(CombResponse, CatchHoldsForTheWholeStrokeAndBeginsWhereverTheFingerReachesTheStrand) {
    BuildScene({At11(1.0f)});
    Select(Tool::Comb);
    // Starts on the strand, leaves it: still dragged.
    Press({1, 0.5f});
    // This point is off the hanging strand, but the catch made at the press keeps it following.
    Move({0.3f, 0.3f});
    Move({0.0f, 1.0f});
    EXPECT_NEAR(Angle(0), 90.0f, 0.01f);
    Lift();
    // Starts off the strand: untouched until the finger reaches it.
    T(0).SetEulerAngles(Vec3(0, 0, 180));
    // Combing left the strand 1 unit long, so it now reaches from y = 1 to y = 0. The later point
    // (1, 0.3) lies on it and makes the catch.
    Press({2.5f, 0.5f});
    Move({2.0f, 0.5f});
    EXPECT_FLOAT_EQ(Angle(0), 180.0f);
    Move({1.0f, 0.3f});
    EXPECT_TRUE(S(0)->isRadyForComb);
    Move({2.0f, 1.0f});
    EXPECT_NEAR(Angle(0), 270.0f, 0.01f);
    Lift();
}

TEST_F(CombResponse, NeverLengthensAndStopsAtTheMinimumLength) {
    BuildScene({At11(0.5f)});
    Select(Tool::Comb);
    Press({1, 0.05f});
    const float before = Length(0);
    EXPECT_NEAR(before, 0.95f / 1.96f, 1e-4f);
    // 3 / 1.96 = 1.53 is far above the stored 0.5, so the length keeps its value and the strand
    // only turns.
    Move({1, -2});  // beyond the tip
    EXPECT_FLOAT_EQ(Length(0), before);
    EXPECT_NEAR(Angle(0), 180.0f, 0.01f);
    Move({1.0f, 0.9f});  // 0.1 from the root
    // 0.1 / 1.96 = 0.051 is below the minimum and is raised to 0.12. The lower limit clamps, while
    // the upper one refuses.
    EXPECT_FLOAT_EQ(Length(0), 0.12f);
    Lift();
}

TEST_F(CombResponse, ScissorsAfterCombingMakeTheCombedLengthTheStoredLength) {
    BuildScene({At11(1.0f), {Vec3(-1, 1, 0), 180.0f, 1.0f}});
    Select(Tool::Comb);
    Press({1, 0.5f});
    Move({1, 0.5f});
    Lift();
    const float combed = Length(0);
    EXPECT_NEAR(combed, 0.5f / 1.96f, 1e-4f);
    EXPECT_FLOAT_EQ(Entry(0).yScale, 1.0f);
    Select(Tool::Scissor);
    // A scissor release stores the visible length even of strands it did not cut. The comb's
    // shortening, until now only visible, becomes the limit for later tools.
    Stroke({0, -3});  // touches nothing
    EXPECT_FLOAT_EQ(Entry(0).yScale, combed);
    EXPECT_FLOAT_EQ(Entry(1).yScale, 1.0f);
}

using TowelResponse = HairScene;

TEST_F(TowelResponse, CatchesOnlyStrandsThatCanBeCutAndKeepsTheirSprite) {
    BuildScene({At11(1.0f), {Vec3(-1, 1, 0), 180.0f, 1.0f}});
    // A strand still locked after a cut cannot be caught by the towel. The comb tests set no such
    // condition.
    S(1)->canCutHair = false;
    Select(Tool::Towel);
    Press({1, 0.5f});
    Move({2, 0});
    EXPECT_TRUE(S(0)->isRadyForTowel);
    EXPECT_GT(Angle(0), 180.0f);
    // At z = 225 the comb would show the mirrored sprite; the towel turns the strand and leaves
    // the sprite.
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultHair");
    Move({1.0f, 0.95f});
    EXPECT_FLOAT_EQ(Length(0), 0.12f);
    Lift();
    EXPECT_FALSE(S(0)->isRadyForTowel);
    EXPECT_NEAR(Entry(0).hairSize.y, 0.12f, 1e-6f);

    Press({-1, 0.5f});
    Move({0, 0});
    EXPECT_FALSE(S(1)->isRadyForTowel);
    EXPECT_FLOAT_EQ(Angle(1), 180.0f);
    Lift();
}

using ScissorResponse = HairScene;

TEST_F(ScissorResponse, CutsWhereTheFingerCrossesAndStoresTheLengthAtRelease) {
    BuildScene({At11(1.0f)});
    Select(Tool::Scissor);
    Press({1, 0});
    // The finger is 1 unit below the root, so 1 / 1.96 = 0.510 of the length remains.
    EXPECT_NEAR(Length(0), 1.0f / 1.96f, 1e-4f);
    EXPECT_EQ(controller->currentHairPieceCount, 1);
    EXPECT_FALSE(S(0)->canCutHair);
    EXPECT_TRUE(Record().isCharacterDataUpdate);
    // The stored length still has its old value while the finger is down; the release copies the
    // cut length into it.
    EXPECT_FLOAT_EQ(Entry(0).yScale, 1.0f);
    Lift();
    EXPECT_NEAR(Entry(0).yScale, 1.0f / 1.96f, 1e-4f);
    EXPECT_NEAR(Entry(0).hairSize.y, 1.0f / 1.96f, 1e-4f);
}

TEST_F(ScissorResponse, RefusedAtTheMinimumLengthAndWhenAThousandPiecesFall) {
    BuildScene({At11(0.12f), {Vec3(-1, 1, 0), 180.0f, 1.0f}});
    Select(Tool::Scissor);
    Press({1, 0.9f});
    // The cut would leave 0.1 / 1.96 = 0.051, under the minimum, so it is refused outright: no
    // shortening and no lock.
    EXPECT_FLOAT_EQ(Length(0), 0.12f);
    EXPECT_TRUE(S(0)->canCutHair);
    Lift();

    // With 1000 pieces already falling a cut is refused. At 999 one more is allowed, which brings
    // the count to the limit.
    controller->currentHairPieceCount = 1000;
    Press({-1, 0});
    EXPECT_FLOAT_EQ(Length(1), 1.0f);
    EXPECT_TRUE(S(1)->canCutHair);
    Lift();

    controller->currentHairPieceCount = 999;
    Press({-1, 0});
    EXPECT_LT(Length(1), 1.0f);
    EXPECT_EQ(controller->currentHairPieceCount, 1000);
    Lift();
}

TEST_F(ScissorResponse, HiddenStrandIsNotCut) {
    BuildScene({At11(1.0f)});
    S(0)->thisRenderer->SetEnabled(false);
    Select(Tool::Scissor);
    Press({1, 0});
    EXPECT_FLOAT_EQ(Length(0), 1.0f);
    EXPECT_EQ(controller->currentHairPieceCount, 0);
    Lift();
}

using ShowerResponse = HairScene;

TEST_F(ShowerResponse, StraightensAStrandUnderTheHeadToItsStoredLength) {
    BuildScene({{Vec3(1, 1, 0), 150.0f, 0.4f}, {Vec3(-1, 1, 0), 150.0f, 0.4f}});
    Entry(0).yScale = 1.3f;
    auto* head = engine::World::Get().Create("ShowerHead");
    // The head's x decides, not the finger's, which is at -2. Strand 0 is 0.2 from the head and
    // inside the band; strand 1 is 2.2 away.
    head->transform().SetPosition(Vec3(1.2f, 4.0f, 0.0f));
    controller->Shower = &head->transform();
    Select(Tool::Shower);
    Press({-2, 4});
    EXPECT_NEAR(Angle(0), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Length(0), 1.3f);
    // The shower writes the entry while the finger is still down, unlike the colour tool, which
    // waits for the release.
    EXPECT_NEAR(Entry(0).hairRotation.z, 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Entry(0).hairSize.y, 1.3f);
    EXPECT_TRUE(Record().isCharacterDataUpdate);
    EXPECT_NEAR(Angle(1), 150.0f, 1e-3f);  // outside the band
    Lift();
}

TEST_F(ShowerResponse, BandIsThreeTenthsEachSideOfTheHead) {
    BuildScene({{Vec3(1, 1, 0), 150.0f}});
    auto* head = engine::World::Get().Create("ShowerHead");
    controller->Shower = &head->transform();
    Select(Tool::Shower);
    // Both are 0.31 from the root and miss; 1.29 is 0.29 away and hits. The exact edge is avoided
    // because rounding would decide it.
    for (float x : {0.69f, 1.31f}) {
        head->transform().SetPosition(Vec3(x, 4.0f, 0.0f));
        Stroke({-2, 4});
        EXPECT_NEAR(Angle(0), 150.0f, 1e-3f) << x;
    }
    head->transform().SetPosition(Vec3(1.29f, 4.0f, 0.0f));
    Stroke({-2, 4});
    EXPECT_NEAR(Angle(0), 180.0f, 1e-3f);
}

TEST_F(ShowerResponse, LeavesAStrandAlreadyHangingWithinEightTenthsOfADegree) {
    BuildScene({{Vec3(1, 1, 0), 179.5f, 0.4f}});
    Entry(0).yScale = 1.3f;
    auto* head = engine::World::Get().Create("ShowerHead");
    head->transform().SetPosition(Vec3(1.0f, 4.0f, 0.0f));
    controller->Shower = &head->transform();
    Select(Tool::Shower);
    h.PressWorld({-2, 4});
    h.Step();
    EXPECT_NEAR(Angle(0), 179.5f, 1e-3f);
    // Being 0.5 degrees from straight, the strand is skipped entirely: it is not stretched to the
    // stored 1.3 and the record is not marked as changed.
    EXPECT_FLOAT_EQ(Length(0), 0.4f);
    EXPECT_FALSE(Record().isCharacterDataUpdate);
    h.Release();
}

TEST_F(ShowerResponse, NoShowerHeadOrHiddenStrandMeansNothing) {
    BuildScene({{Vec3(1, 1, 0), 150.0f}, {Vec3(1, 1, 0), 150.0f}});
    // The controller has no shower head yet, so this stroke must pass without using it.
    Select(Tool::Shower);
    Stroke({-2, 4});
    EXPECT_NEAR(Angle(0), 150.0f, 1e-3f);
    auto* head = engine::World::Get().Create("ShowerHead");
    head->transform().SetPosition(Vec3(1.0f, 4.0f, 0.0f));
    controller->Shower = &head->transform();
    // Both strands share one root and angle, so being hidden is the only thing that can set their
    // results apart.
    S(1)->thisRenderer->SetEnabled(false);
    Stroke({-2, 4});
    EXPECT_NEAR(Angle(0), 180.0f, 1e-3f);
    EXPECT_NEAR(Angle(1), 150.0f, 1e-3f);
}

using ShampooResponse = HairScene;

TEST_F(ShampooResponse, OnlyTheFirstStrandInRegistrationOrderTakesABubbleAtAPoint) {
    StrandSpec low = At11(1.0f);
    low.sortingOrder = 8;
    // The three strands lie on the same line and all contain the touched point. The first is
    // passed over for its sorting order, the second takes the bubble, and the third gets none
    // because one was already placed there.
    BuildScene({low, At11(0.8f), At11(1.0f)});
    Select(Tool::Shampoo);
    Press({1, 0.5f});
    EXPECT_TRUE(S(0)->shampooBubbles.empty());  // below sorting order 10
    ASSERT_EQ(S(1)->shampooBubbles.size(), 1u);
    EXPECT_TRUE(S(2)->shampooBubbles.empty());
    EXPECT_EQ(controller->bubbleCount, 1);
    ShampooBubble* b = S(1)->shampooBubbles[0];
    EXPECT_EQ(b->parentHair, S(1));
    EXPECT_EQ(b->transform().parent(), &T(1));
    EXPECT_NEAR(b->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 1e-4f);
    // The bubble is a child of a strand scaled to 0.8 in y. Its own 1 / 0.8 = 1.25 cancels that,
    // so it keeps its shape in the world.
    ExpectVec(b->transform().localScale(), {1.0f, 1.0f / 0.8f, 1.0f});
    EXPECT_NEAR(b->transform().lossyScale().y, 1.0f, 1e-4f);
    EXPECT_FALSE(Record().isCharacterDataUpdate);
    EXPECT_FALSE(controller->isSoundStart);

    // 0.15 from the first bubble, which is close enough to count as covered.
    Move({1, 0.35f});  // covered by the first bubble
    EXPECT_EQ(controller->bubbleCount, 1);
    Move({1, 0.25f});  // 0.25 away: a new one
    EXPECT_EQ(controller->bubbleCount, 2);
    EXPECT_EQ(S(1)->shampooBubbles.size(), 2u);
    Lift();
}

TEST_F(ShampooResponse, NeedsTheFingerOnTheStrandAxisAndAVisibleStrand) {
    BuildScene({At11(1.0f), {Vec3(-1, 1, 0)}});
    S(1)->thisRenderer->SetEnabled(false);
    Select(Tool::Shampoo);
    Stroke({1.04f, 0.5f});  // inside the box, 0.04 from the axis
    EXPECT_EQ(S(0)->shampooBubbles.size(), 1u);
    // The tip is at 1 - 1.96 = -0.96, so this point is 0.14 beyond it. The next stroke is on the
    // hidden strand, so the count stays at 1.
    Stroke({1.0f, -1.1f});  // past the tip
    Stroke({-1.0f, 0.5f});
    EXPECT_EQ(controller->bubbleCount, 1);
}

TEST(NearestPointOnLine, ClampsToTheSegmentAndHandlesAPoint) {
    struct Case {
        Vec2 o, e, p, expected;
    };
    // The point is projected onto the line and the result held between the ends. For (2, 0) on (0,
    // 0)-(2, 2) the fraction is 4 / 8 = 0.5, giving (1, 1); for (-1, 1) on the first segment it is
    // -0.5, held at 0. Equal ends have no direction to project on, so the end itself is the
    // answer.
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, 1}, {1, 0}},
        {{0, 0}, {2, 0}, {-1, 1}, {0, 0}},
        {{0, 0}, {2, 0}, {5, -1}, {2, 0}},
        {{1, 1}, {1, 1}, {3, 3}, {1, 1}},
        {{0, 0}, {2, 2}, {2, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Vec2 q = Hair::FindNearestPointOnLine(c.o, c.e, c.p);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f);
    }
}

using StylingToolResponse = HairScene;

TEST_F(StylingToolResponse, GrowingGelGrowsEveryHeldFrameEvenAHiddenStrand) {
    BuildScene({At11(0.5f)});
    S(0)->thisRenderer->SetEnabled(false);
    Select(Tool::HairGenerator);
    Press({1, 0.5f});
    EXPECT_TRUE(S(0)->thisRenderer->enabled());
    // One growth step of 0.03 for the press and another for the move, even though the finger stays
    // in place. The numbers rely on Press and Move each giving the strand one held frame.
    EXPECT_NEAR(Length(0), 0.53f, 1e-5f);
    Move({1, 0.5f});
    EXPECT_NEAR(Length(0), 0.56f, 1e-5f);
    EXPECT_NEAR(Entry(0).yScale, 0.56f, 1e-5f);
    Lift();
    EXPECT_TRUE(Record().isCharacterDataUpdate);
}

TEST_F(StylingToolResponse, EachToolAppliesItsStyleToVisibleStrandsUnderTheFinger) {
    struct Case {
        Tool tool;
        HairType type;
        const char* sprite;
    };
    const Case cases[] = {{Tool::HairStraightner, HairType::StraightHair, "straightHair"},
                          {Tool::HairCurler, HairType::CurlHair, "curlHair"},
                          {Tool::ExtraHairCurler, HairType::ExtraCurlHair, "extraCurlHair"},
                          {Tool::BraidHair, HairType::BraidHair, "braidHair"}};
    // Strand 2 lies exactly under strand 0 but is hidden next, and strand 1 is away from the
    // finger, so each covers one reason not to be styled.
    BuildScene({At11(), {Vec3(-1, 1, 0)}, At11()});
    S(2)->thisRenderer->SetEnabled(false);
    for (const Case& c : cases) {
        Select(c.tool);
        Stroke({1, 0.5f});
        EXPECT_EQ(S(0)->currentHairType, c.type);
        EXPECT_EQ(SpriteName(S(0)->thisRenderer), c.sprite);
        EXPECT_EQ(Entry(0).hairType, c.type);
        EXPECT_EQ(S(1)->currentHairType, HairType::Default);
        EXPECT_EQ(S(2)->currentHairType, HairType::Default);
    }
}

TEST_F(StylingToolResponse, HairColourTintsWithTheSelectedColourAndEveryStrandSavesAtRelease) {
    BuildScene({At11(), {Vec3(-1, 1, 0)}});
    controller->selectedColor = {0.9f, 0.1f, 0.5f, 1.0f};
    Select(Tool::HairColor);
    // No tool touches this strand, so its new scale can reach the entry only through the save at
    // the release.
    T(1).SetLocalScale(Vec3(1.0f, 0.7f, 1.0f));  // changed behind the strand's back
    Press({1, 0.5f});
    EXPECT_EQ(S(0)->thisRenderer->color, controller->selectedColor);
    EXPECT_EQ(S(0)->hairColor, controller->selectedColor);
    EXPECT_FALSE(Record().isCharacterDataUpdate);  // marked at the release
    Lift();
    EXPECT_EQ(Entry(0).hairColor, controller->selectedColor);
    EXPECT_FLOAT_EQ(Entry(1).hairSize.y, 0.7f);  // untouched strands write their entries too
    EXPECT_TRUE(Record().isCharacterDataUpdate);
}

TEST_F(StylingToolResponse, OtherToolsLeaveStrandsAlone) {
    BuildScene({At11()});
    // The press lands on the strand and the move leaves it sideways, so a tool that turned,
    // shortened or marked anything would show in the checks after the loop.
    for (Tool t : {Tool::None, Tool::Lipstick, Tool::Hat, Tool::Perfume}) {
        Select(t);
        Press({1, 0.5f});
        Move({2, 0});
        Lift();
    }
    EXPECT_FLOAT_EQ(Angle(0), 180.0f);
    EXPECT_FLOAT_EQ(Length(0), 1.0f);
    EXPECT_FALSE(Record().isCharacterDataUpdate);
}

}  // namespace
}  // namespace tresselle::testing
