/*
 * Checks one strand at a time: what set-up gives it, what it saves and loads, and how growing and
 * restyling change it. BuildScene turns each StrandSpec into a strand, and S, T, Length and Entry
 * then read strand i, its transform, its length and its saved entry.
 * Record().isCharacterDataUpdate decides the direction of set-up: while it is false the strand
 * writes its entry from the scene, and when it is true the strand takes its look from the entry.
 * Tests of a saved look therefore fill the record before they call BuildScene. The type and the
 * sprite are checked separately throughout, because a strand can keep its type while showing
 * another sprite.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "hair_fixture.h"
#include "support/render_harness.h"
#include "game/core/finite_values.h"

namespace tresselle::testing {
namespace {

using StrandSetUp = HairScene;

TEST_F(StrandSetUp, TakesItsSiblingIndexAndADepthOffsetBelowFourDigits) {
    // Two strands at sibling indices 999 and 1000.
    BuildScene({{Vec3(1, 1, 0)}, {Vec3(-1, 1, 0)}}, 999);
    EXPECT_EQ(S(0)->hairId, 999);
    EXPECT_EQ(S(1)->hairId, 1000);
    // The offset is a thousandth per index, so 999 gives 0.999. Index 1000 gets no offset at all,
    // not 1.0.
    EXPECT_NEAR(T(0).localPosition().z, 0.999f, 1e-6f);
    EXPECT_EQ(T(1).localPosition().z, 0.0f);
}

TEST_F(StrandSetUp, SmallIndicesAddTheirThousandths) {
    BuildScene({{}, {}, {}}, 6);  // indices 6, 7, 8
    // The tolerance is far below one thousandth, so a strand that took its neighbour's index would
    // fail here.
    EXPECT_NEAR(T(1).localPosition().z, 0.007f, 1e-7f);
    EXPECT_NEAR(T(2).localPosition().z, 0.008f, 1e-7f);
}

TEST_F(StrandSetUp, FreshLookSeedsTheStoredLengthAndWritesTheEntry) {
    // The numbers after the position are the angle, length, width and sorting order. Length and
    // width land in hairSize as y and x, which is why 0.8 and 1.2 appear swapped there.
    BuildScene({{Vec3(1, 1, 0), 170.0f, 0.8f, 1.2f, 14}});
    const HairData& e = Entry(0);
    EXPECT_FLOAT_EQ(e.yScale, 0.8f);
    EXPECT_EQ(e.hairID, 0);
    EXPECT_TRUE(e.isRenderEnable);
    EXPECT_EQ(e.hairOrderLayer, 14);
    EXPECT_EQ(e.hairType, HairType::Default);
    ExpectVec(e.hairSize, {1.2f, 0.8f, 1.0f});
    EXPECT_NEAR(e.hairRotation.z, 170.0f, 1e-3f);
    ExpectVec(e.hairPosition, T(0).localPosition());
    EXPECT_EQ(e.hairColor, engine::Color(0.66f, 0.38f, 0.22f, 1.0f));
    EXPECT_EQ(S(0)->hairColor, e.hairColor);
    // Set-up fills the entry but leaves this flag down, so the record does not yet count as a look
    // to load.
    EXPECT_FALSE(Record().isCharacterDataUpdate);
    // Registered with the controller, in order.
    ASSERT_EQ(controller->AllHair.size(), 1u);
    EXPECT_EQ(controller->AllHair[0], S(0));
}

TEST_F(StrandSetUp, BoundsMarkTheRootAndTheTipAndFollowTheStrand) {
    BuildScene({{Vec3(1, 1, 0), 180.0f, 0.5f}});
    ASSERT_NE(S(0)->bound1, nullptr);
    ASSERT_NE(S(0)->bound2, nullptr);
    EXPECT_EQ(S(0)->bound1->gameObject().name(), "Bound1");
    EXPECT_EQ(S(0)->bound2->gameObject().name(), "Bound2");
    ExpectVec(S(0)->bound1->position(), T(0).position());
    // Hanging down, 0.5 x 1.96 long.
    ExpectVec(S(0)->bound2->position(), T(0).position() + Vec3(0, -0.98f, 0));
    // Turned to point right, the tip goes with it.
    T(0).SetEulerAngles(Vec3(0, 0, 270));
    // Up turned by 270 degrees about z points along +x, so the 0.5 x 1.96 = 0.98 offset moves from
    // -y to +x. No frame runs in between: the marker follows as soon as the transform changes.
    ExpectVec(S(0)->bound2->position(), T(0).position() + Vec3(0.98f, 0, 0));
}

TEST_F(StrandSetUp, ToolFlagsFollowTheCurrentToolOneAtATime) {
    BuildScene({{}});
    Hair* s = S(0);
    struct Case {
        Tool tool;
        bool* flag;
    };
    // Each tool is paired with the address of its own flag, so the loop below can tell by
    // comparing addresses which single flag should be up.
    const Case cases[] = {
        {Tool::HairDrier, &s->isHairDryerSelected},     {Tool::Scissor, &s->isScissorSelected},
        {Tool::Trimmer, &s->isTrimmerSelected},         {Tool::Comb, &s->isCombSelected},
        {Tool::Towel, &s->isTowelSelected},             {Tool::Shower, &s->isShowerSelected},
        {Tool::Shampoo, &s->isShampooSelected},         {Tool::HairGenerator, &s->isHairGeneratorSelected},
        {Tool::HairColor, &s->isHairColorSelected},     {Tool::HairStraightner, &s->isHairStraightnerSelected},
        {Tool::HairCurler, &s->isHairCurlerSelected},   {Tool::ExtraHairCurler, &s->isExtraHairCurlerSelected},
        {Tool::BraidHair, &s->isBraidHairSelected},
    };
    // The tools are selected one after another without clearing in between, so each round also
    // proves that the flag of the tool before went down.
    for (const Case& c : cases) {
        Select(c.tool);
        for (const Case& other : cases) EXPECT_EQ(*other.flag, other.flag == c.flag) << static_cast<int>(c.tool);
    }
    // These tools have no flag on the strand. The first of them has to clear the braid flag left
    // up by the loop above.
    for (Tool t : {Tool::None, Tool::Lipstick, Tool::Hat}) {
        Select(t);
        for (const Case& c : cases) EXPECT_FALSE(*c.flag);
    }
}

using StrandSavedLook = HairScene;

TEST_F(StrandSavedLook, SaveThenLoadReproducesTheLookButNotTheSortingOrder) {
    BuildScene({{Vec3(1, 1, 0), 180.0f, 1.0f, 1.0f, 12}});
    Hair* s = S(0);
    T(0).SetLocalScale(Vec3(1.1f, 0.7f, 1.0f));
    T(0).SetLocalEulerAngles(Vec3(0, 0, 200));
    T(0).SetLocalPosition(Vec3(0.5f, 1.5f, 0.0f));
    s->MakeHairCurl();
    s->makeHairColor({0.2f, 0.4f, 0.6f, 1.0f});
    // 31 differs from the 12 the strand is built with, both here and in the second scene. That
    // tells a saved order from a restored one.
    s->thisRenderer->sortingOrder = 31;
    s->thisRenderer->SetEnabled(false);
    s->saveHairData();
    // Copied by value, since the record's list is replaced and the world reset before the last
    // comparison.
    const HairData saved = Entry(0);
    EXPECT_EQ(saved.hairOrderLayer, 31);
    EXPECT_EQ(saved.hairType, HairType::CurlHair);

    // A fresh scene whose record holds that look.
    HairData e = saved;
    h.Step();
    Record().isCharacterDataUpdate = true;
    Record().hairDatas = {e};
    // The strand pointers belong to the world about to be reset, so they are dropped first. The
    // record is filled before the reset and still read after it.
    strands.clear();
    engine::World::Get().Reset();
    // Position, angle and length all differ from the saved look, so the values expected below can
    // only have come from the entry.
    BuildScene({{Vec3(0, 0, 0), 180.0f, 1.0f, 1.0f, 12}});
    s = S(0);
    EXPECT_FALSE(s->thisRenderer->enabled());
    EXPECT_EQ(s->thisRenderer->color, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(s->hairColor, s->thisRenderer->color);
    ExpectVec(T(0).localScale(), {1.1f, 0.7f, 1.0f});
    EXPECT_NEAR(T(0).localEulerAngles().z, 200.0f, 1e-3f);
    ExpectVec(T(0).localPosition(), {0.5f, 1.5f, 0.0f});
    EXPECT_EQ(s->currentHairType, HairType::CurlHair);
    EXPECT_EQ(SpriteName(s->thisRenderer), "curlHair");
    EXPECT_EQ(s->thisRenderer->sortingOrder, 12);  // saved, not restored
    EXPECT_EQ(Entry(0), saved);                     // loading writes nothing
}

TEST_F(StrandSavedLook, SavedFlipOfADefaultStrandShowsTheMirroredSprite) {
    Record().isCharacterDataUpdate = true;
    HairData e;
    e.isRenderEnable = true;
    e.hairType = HairType::Default;
    e.hairOrientationType = HairOrientationType::Flip;
    e.hairSize = {1, 0.9f, 1};
    e.hairRotation = {0, 0, 180};
    e.hairColor = {1, 1, 1, 1};
    Record().hairDatas = {e, e};
    // The second entry is the same but for its orientation, while its object is set to Flip. This
    // separates what the entry says from what the object says.
    Record().hairDatas[1].hairOrientationType = HairOrientationType::None;
    StrandSpec flipOnObject;
    flipOnObject.orientation = HairOrientationType::Flip;
    BuildScene({{}, flipOnObject});
    EXPECT_EQ(S(0)->hairOrientationType, HairOrientationType::Flip);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultRotateHair");
    // An entry orientation of None leaves the one set on the object.
    EXPECT_EQ(S(1)->hairOrientationType, HairOrientationType::Flip);
    // The flip kept on the object does not reach the sprite while loading. SpawnHair, in contrast,
    // picks defaultRotateHair for a flipped default strand.
    EXPECT_EQ(SpriteName(S(1)->thisRenderer), "defaultHair");
}

TEST_F(StrandSavedLook, ShortSavedStrandShowsStraightUntilItGrows) {
    Record().isCharacterDataUpdate = true;
    HairData e;
    e.isRenderEnable = true;
    e.hairType = HairType::BraidHair;
    e.hairSize = {1, 0.10f, 1};
    e.hairRotation = {0, 0, 180};
    e.hairColor = {1, 1, 1, 1};
    // The entry holds the length twice, as hairSize.y and as yScale, so both are set to the same
    // short value.
    e.yScale = 0.10f;
    Record().hairDatas = {e};
    BuildScene({{}});
    EXPECT_EQ(S(0)->currentHairType, HairType::BraidHair);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "straightHair");
    // One step adds 0.03, taking 0.10 to 0.13, and the sprite changes from straight to the braid
    // that the type has named since loading.
    S(0)->SpawnHair();
    EXPECT_NEAR(Length(0), 0.13f, 1e-6f);
    EXPECT_NEAR(Entry(0).yScale, 0.13f, 1e-6f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "braidHair");
}

TEST_F(StrandSavedLook, UnknownSavedTypeChangesNeitherSpriteNorType) {
    Record().isCharacterDataUpdate = true;
    HairData e;
    e.isRenderEnable = true;
    // The cast lets a number in that loading does not recognise, as a saved file could. The strand
    // then keeps the type and sprite it was built with.
    e.hairType = static_cast<HairType>(9);
    e.hairSize = {1, 1, 1};
    e.hairColor = {1, 1, 1, 1};
    Record().hairDatas = {e};
    BuildScene({{}});
    EXPECT_EQ(S(0)->currentHairType, HairType::Default);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultHair");
}

// A look read from a file holds whatever the file says: numbers far beyond the salon (3e38,
// -1e30, infinity, NaN) reach the strand within reach and finite, and the frame that draws it
// is drawn like any other.
TEST_F(StrandSavedLook, ValuesFarOutOfReachAreBroughtWithinReachBeforeTheyAreDrawn) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 size, rotation, position;
        float yScale;
    };
    // In turn: a huge size, a huge position, negative and non-finite values in every field, and a
    // NaN size with a huge angle. The colour set below is out of range in every case.
    const Case cases[] = {
        {{3e38f, 3e38f, 1}, {0, 0, 180}, {0, 0, 0}, 3e38f},
        {{1, 1, 1}, {0, 0, 180}, {-1e30f, 3e38f, 0}, 1.0f},
        {{-1e30f, -1e30f, 1}, {1e30f, -inf, nan}, {inf, -inf, nan}, -1e30f},
        {{nan, inf, -inf}, {0, 0, 7e20f}, {0.5f, 1.5f, 0}, nan},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Each case starts from an empty world, and the old strand pointers must go before the
        // reset that ends their objects.
        strands.clear();
        engine::World::Get().Reset();
        Record().isCharacterDataUpdate = true;
        HairData e;
        e.isRenderEnable = true;
        e.hairSize = c.size;
        e.hairRotation = c.rotation;
        e.hairPosition = c.position;
        e.hairColor = {3e38f, -1e30f, nan, 1};
        e.yScale = c.yScale;
        Record().hairDatas = {e};
        // Created before the scene and inside the loop, so each case has its own renderer, gone
        // before the next case resets the world.
        engine::testing::OffscreenRenderer r;
        ASSERT_TRUE(r.ok()) << r.error();
        BuildScene({{}});
        h.Step();
        // The stored length is padded to a Vec3 so that it passes through the same checks as the
        // vectors.
        const Vec3 values[] = {T(0).localScale(), T(0).localEulerAngles(), T(0).localPosition(),
                               Vec3(Entry(0).yScale, 0, 0)};
        for (const Vec3& v : values)
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(std::isfinite(v[i])) << v[i];
                // 360 is one ceiling shared by angles, scales and positions. It shows that huge
                // values were cut down, not where the exact limit lies.
                EXPECT_LE(std::fabs(v[i]), 360.0f) << v[i];
            }
        const engine::Color tint = S(0)->thisRenderer->color;
        for (int i = 0; i < 4; ++i) {
            // A NaN fails this too, since every ordered comparison with NaN is false.
            EXPECT_GE(tint[i], 0.0f);
            EXPECT_LE(tint[i], 1.0f);
        }
        // Saving writes the same finite look back.
        S(0)->saveHairData();
        // JSON has no number for infinity or NaN, so reading the text back successfully is a
        // further check that none is left in the record.
        EXPECT_TRUE(FromJsonText<CharacterData>(ToJsonText(Record())));
    }
    // A look within reach is left exactly as it was.
    ExpectVec(WithinReach(Vec3(1.1f, -0.7f, 99.0f), -kMaxLookMagnitude, kMaxLookMagnitude, 1.0f), {1.1f, -0.7f, 99.0f});
}

using StrandGrowth = HairScene;

TEST_F(StrandGrowth, GrowsByThreeHundredthsUpToOneAndAHalf) {
    // 1.47 + 0.03 just reaches 1.50 and is allowed. 1.49 + 0.03 would be 1.52, so that step is
    // refused whole: the strand stays at 1.49 and is not topped up to 1.50.
    BuildScene({{Vec3(1, 1, 0), 180.0f, 1.47f}, {Vec3(-1, 1, 0), 180.0f, 1.49f}});
    const Vec3 root0 = T(0).position();
    S(0)->SpawnHair();
    S(1)->SpawnHair();
    EXPECT_NEAR(Length(0), 1.50f, 1e-6f);
    EXPECT_NEAR(Entry(0).yScale, 1.50f, 1e-6f);
    ExpectVec(T(0).position(), root0, 1e-6f);  // grows about its root
    EXPECT_FLOAT_EQ(Length(1), 1.49f);
    EXPECT_FLOAT_EQ(Entry(1).yScale, 1.49f);
}

TEST_F(StrandGrowth, RemovedStrandShowsAgainOnTheFirstStepEvenAtFullLength) {
    BuildScene({{Vec3(1, 1, 0), 180.0f, 1.5f}});
    S(0)->thisRenderer->SetEnabled(false);
    // At 1.5 there is no room to grow, yet the call still has an effect: showing the strand does
    // not depend on the length changing.
    S(0)->SpawnHair();
    EXPECT_TRUE(S(0)->thisRenderer->enabled());
    EXPECT_FLOAT_EQ(Length(0), 1.5f);
}

TEST_F(StrandGrowth, PutsBackTheTypeSpriteForTypeAndOrientation) {
    StrandSpec flip;
    flip.orientation = HairOrientationType::Flip;
    BuildScene({{}, flip, {}});
    // Only the sprite is overwritten and the type stays Default, so SpawnHair must work out the
    // sprite from type and orientation.
    S(0)->thisRenderer->sprite = art->straightHair;
    S(0)->SpawnHair();
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "defaultHair");
    S(1)->SpawnHair();
    EXPECT_EQ(SpriteName(S(1)->thisRenderer), "defaultRotateHair");
    // Sets type and sprite together. The next line then spoils only the sprite, leaving the type
    // to restore it from.
    S(2)->MakeHairExtraCurl();
    S(2)->thisRenderer->sprite = art->straightHair;
    S(2)->SpawnHair();
    EXPECT_EQ(SpriteName(S(2)->thisRenderer), "extraCurlHair");
    EXPECT_EQ(S(2)->currentHairType, HairType::ExtraCurlHair);
}

using StrandStyling = HairScene;

TEST_F(StrandStyling, RestylesSetSpriteAndTypeWhateverTheOrientationOrState) {
    StrandSpec flip;
    flip.orientation = HairOrientationType::Flip;
    BuildScene({flip});
    Hair* s = S(0);
    s->thisRenderer->SetEnabled(false);
    struct Case {
        // A pointer to the restyling method, so that all four run through the same checks.
        void (Hair::*op)();
        HairType type;
        const char* sprite;
    };
    const Case cases[] = {{&Hair::MakeHairStraight, HairType::StraightHair, "straightHair"},
                          {&Hair::MakeHairCurl, HairType::CurlHair, "curlHair"},
                          {&Hair::MakeHairExtraCurl, HairType::ExtraCurlHair, "extraCurlHair"},
                          {&Hair::MakeHairBraid, HairType::BraidHair, "braidHair"}};
    // The strand is not reset between rounds, so each style is applied over the one before. It is
    // flipped throughout and still gets the same sprites as an unflipped one.
    for (const Case& c : cases) {
        (s->*c.op)();
        EXPECT_EQ(s->currentHairType, c.type);
        EXPECT_EQ(SpriteName(s->thisRenderer), c.sprite);
    }
    EXPECT_EQ(s->hairOrientationType, HairOrientationType::Flip);
    // Restyling leaves a removed strand hidden, whereas SpawnHair would show it again.
    EXPECT_FALSE(s->thisRenderer->enabled());
}

}  // namespace
}  // namespace tresselle::testing
