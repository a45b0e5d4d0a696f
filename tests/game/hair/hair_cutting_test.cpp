/*
 * Tests cutting and trimming, the falling pieces that result and the record the strand is saved
 * to. Most tests select a tool and press at a world point, then compare strand length, cut lock,
 * counters and pieces; some call CuttingHair directly to leave the tools out. A strand is 1.96
 * units long at scale 1, so a cut at distance d from the root leaves a scale of d / 1.96, but not
 * less than 0.12. Scissor cuts raise the piece count, and pieces leaving the view lower it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "hair_fixture.h"

namespace tresselle::testing {
namespace {

// Hangs straight down from (1, 1), so a finger at (1, y) is 1 - y from the root.
StrandSpec At11(float length = 1.0f) { return StrandSpec{Vec3(1, 1, 0), 180.0f, length}; }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Null for an empty
// list lets the caller's own ASSERT stop the test before the piece is used.
engine::SceneObject* OnlyPiece(const std::vector<engine::SceneObject*>& pieces) {
    EXPECT_EQ(pieces.size(), 1u);
    return pieces.empty() ? nullptr : pieces[0];
}

using Cutting = HairScene;

TEST_F(Cutting, CutLockRefusesASecondCutForOnePointOneSeconds) {
    BuildScene({At11()});
    Select(Tool::Scissor);
    Press({1, -0.5f});
    const float first = Length(0);
    EXPECT_NEAR(first, 1.5f / 1.96f, 1e-4f);
    // Would shorten the strand to 0.5 / 1.96 if the lock from the press did not hold.
    Move({1, 0.5f});
    EXPECT_FLOAT_EQ(Length(0), first);
    Lift();
    // With the few frames around it this comes to about 1.03 seconds since the cut, just inside
    // the lock; the further 0.15 below takes it past 1.1.
    h.Advance(0.95);
    Select(Tool::Trimmer);
    Stroke({1, 0.8f});  // a trim is refused too
    EXPECT_TRUE(S(0)->thisRenderer->enabled());
    EXPECT_FALSE(S(0)->canCutHair);
    h.Advance(0.15);
    EXPECT_TRUE(S(0)->canCutHair);
    Select(Tool::Scissor);
    Stroke({1, 0.5f});
    EXPECT_NEAR(Length(0), 0.5f / 1.96f, 1e-4f);
    // Only the two cuts that took effect are counted, not the refused attempts between them.
    EXPECT_EQ(controller->currentHairPieceCount, 2);
}

TEST_F(Cutting, CutNearTheRootLeavesTheMinimumWithTheStraightSprite) {
    BuildScene({At11()});
    Select(Tool::Scissor);
    Press({1, 0.8f});  // 0.2 / 1.96 = 0.102
    EXPECT_FLOAT_EQ(Length(0), 0.12f);
    EXPECT_EQ(SpriteName(S(0)->thisRenderer), "straightHair");
    EXPECT_EQ(S(0)->currentHairType, HairType::Default);
    engine::SceneObject* piece = OnlyPiece(FallingPieces());
    ASSERT_NE(piece, nullptr);
    // The piece carries the length that was lost, 1 - 0.12 = 0.88, at a third of the strand's
    // scale.
    EXPECT_NEAR(piece->transform().localScale().y, 0.88f / 3.0f, 1e-5f);
    Lift();
    EXPECT_FLOAT_EQ(Entry(0).yScale, 0.12f);
}

TEST_F(Cutting, TrimNearTheRootRemovesTheWholeStrand) {
    BuildScene({At11(0.9f)});
    Select(Tool::Trimmer);
    Press({1, 0.7f});  // 0.3 from the root
    EXPECT_FALSE(S(0)->thisRenderer->enabled());
    // Removal leaves 0.1, which is below the 0.12 a cut can leave. The piece gets the whole former
    // length of 0.9 and starts at the root.
    EXPECT_FLOAT_EQ(Length(0), 0.1f);
    EXPECT_EQ(controller->NumberOfRemoveHair, 1);
    EXPECT_TRUE(S(0)->canCutHair);  // a removal sets no lock
    EXPECT_EQ(controller->currentHairPieceCount, 0);
    engine::SceneObject* piece = OnlyPiece(FallingPieces());
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->transform().localScale().y, 0.9f / 3.0f, 1e-5f);
    EXPECT_NEAR(piece->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(piece->transform().position().y, 1.0f, 1e-5f);
    Lift();
    EXPECT_FALSE(Entry(0).isRenderEnable);
    EXPECT_FLOAT_EQ(Entry(0).yScale, 0.1f);

    // A removed strand is left alone by the next trim.
    Stroke({1, 0.95f});
    EXPECT_EQ(controller->NumberOfRemoveHair, 1);
    EXPECT_FLOAT_EQ(Length(0), 0.1f);
}

TEST_F(Cutting, TrimFurtherFromTheRootCutsLikeTheScissors) {
    BuildScene({At11()});
    Select(Tool::Trimmer);
    Press({1, 0.4f});  // 0.6 from the root
    EXPECT_TRUE(S(0)->thisRenderer->enabled());
    // At this distance the trimmer shortens instead of removing: 0.6 / 1.96 is about 0.306, and
    // the lock is set as after a scissor cut.
    EXPECT_NEAR(Length(0), 0.6f / 1.96f, 1e-5f);
    EXPECT_FALSE(S(0)->canCutHair);
    EXPECT_EQ(controller->NumberOfRemoveHair, 0);
    EXPECT_EQ(controller->currentHairPieceCount, 0);  // only scissors count up
    Lift();
    EXPECT_NEAR(Entry(0).yScale, 0.6f / 1.96f, 1e-5f);
}

TEST_F(Cutting, CutAtTheMinimumLengthLeavesNoPiece) {
    BuildScene({At11(0.12f)});
    const std::size_t pooled = pool->pooledObjects[0].size();
    // The finger is 0.05 from the root, so the result is held at 0.12, the length the strand
    // already has. Nothing is lost and there is no piece to drop.
    S(0)->CuttingHair(Vec3(1.0f, 0.95f, 0.0f));
    EXPECT_FLOAT_EQ(Length(0), 0.12f);
    h.Step();
    EXPECT_TRUE(FallingPieces().empty());
    EXPECT_EQ(pool->pooledObjects[0].size(), pooled);  // no copy is taken for nothing
}

// A finger near a corner of a tilted strand's bounds reaches past its tip: that cut must leave
// the strand as long as it was and drop nothing (it once gave 1.000 -> 1.018 and a piece of
// negative length that was never destroyed).
TEST_F(Cutting, ACutBeyondTheTipNeverLengthensOrDropsAPiece) {
    BuildScene({At11(1.0f)});
    const float before = Length(0);
    // The tip is at (1, -0.96), and each of these points lies beyond it. As no lock is set, the
    // second and third are really tried and not merely refused.
    for (const Vec3 finger : {Vec3(1.0f, -2.0f, 0.0f), Vec3(3.5f, -1.5f, 0.0f), Vec3(1.0f, -40.0f, 0.0f)}) {
        S(0)->CuttingHair(finger);
        EXPECT_LE(Length(0), before);
        EXPECT_TRUE(S(0)->canCutHair);  // nothing was cut, so nothing is locked
    }
    h.Step();
    EXPECT_TRUE(FallingPieces().empty());
}

using FallingHair = HairScene;

TEST_F(FallingHair, PoolMakesItsCopiesAtStartAndHandsThemOutByName) {
    poolAmounts = {1, 4};
    BuildScene({});
    ASSERT_TRUE(pool->containerObject);
    EXPECT_EQ(pool->containerObject->name(), "ObjectPool");
    ASSERT_EQ(pool->pooledObjects.size(), 5u);
    // Only two amounts are given for five templates; the remaining three fall back to 3 copies
    // each.
    const std::size_t expected[] = {1, 4, 3, 3, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(pool->pooledObjects[i].size(), expected[i]);
        for (const auto& o : pool->pooledObjects[i]) {
            EXPECT_EQ(o->name(), pool->objectTemplates[i]->name);
            EXPECT_FALSE(o->activeSelf());
            EXPECT_EQ(o->transform().parent(), &pool->containerObject->transform());
        }
    }
    EXPECT_EQ(pool->GetObjectForType("NoSuchHair", false, {1, 1, 1, 1}), nullptr);
    // True asks for pooled copies only. This takes the single one, so the same request below gets
    // null, while false makes a new copy, recognisable by its (Clone) suffix. A copy handed out is
    // active and detached from the container.
    engine::SceneObject* a = pool->GetObjectForType("FallingDefaultHair", true, {1, 0, 0, 1});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(a->GetComponent<HairFall>()->hairColor, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(pool->GetObjectForType("FallingDefaultHair", true, {1, 1, 1, 1}), nullptr);
    engine::SceneObject* fresh = pool->GetObjectForType("FallingDefaultHair", false, {0, 1, 0, 1});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name(), "FallingDefaultHair(Clone)");
    EXPECT_EQ(fresh->GetComponent<HairFall>()->hairColor, engine::Color(0, 1, 0, 1));

    // Pooling an object of no template's name does nothing.
    engine::SceneObject* stranger = engine::World::Get().Create("Stranger");
    pool->PoolObject(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform().parent(), nullptr);
}

TEST_F(FallingHair, FirstPiecesComeFromThePoolThenNewCopiesAllInTheStrandsColour) {
    StrandSpec a = At11(), b{Vec3(-1, 1, 0)}, c{Vec3(0, 1, 0)};
    // Goes through pointers so that the colour lands in the specs themselves and not in copies.
    for (StrandSpec* s : {&a, &b, &c}) s->color = {0.2f, 0.5f, 0.9f, 1.0f};
    c.width = 1.5f;
    BuildScene({a, b, c});
    Select(Tool::Scissor);
    // The lock belongs to each strand, so strokes on three different strands can follow one
    // another without a wait. The pool holds two default pieces, so the third has to be a new
    // copy.
    Stroke({1, 0});
    Stroke({-1, 0});
    Stroke({0, 0});
    h.Step();
    std::vector<engine::SceneObject*> pieces = FallingPieces();
    ASSERT_EQ(pieces.size(), 3u);
    int pooled = 0, copies = 0;
    for (engine::SceneObject* p : pieces) {
        if (p->name() == "FallingDefaultHair") ++pooled;
        if (p->name() == "FallingDefaultHair(Clone)") ++copies;
        EXPECT_EQ(p->GetComponent<engine::SpriteRenderer>()->color, engine::Color(0.2f, 0.5f, 0.9f, 1.0f));
    }
    EXPECT_EQ(pooled, 2);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(pool->pooledObjects[0].empty());
    EXPECT_EQ(controller->currentHairPieceCount, 3);
}

TEST_F(FallingHair, PieceTypeFollowsTheStrandAndItsScaleShowsTheCutLength) {
    StrandSpec s = At11();
    s.width = 1.5f;
    BuildScene({s});
    S(0)->MakeHairCurl();
    S(0)->CuttingHair(Vec3(1.0f, 0.0f, 0.0f));
    engine::SceneObject* piece = OnlyPiece(FallingPieces());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->name(), "FallingCurlHair");
    // The finger is 1.0 from the root, so the strand keeps 1 / 1.96 = 0.510 and the piece gets
    // 0.490. Width and length are both divided by 3 (1.5 becomes 0.5), and the piece starts at the
    // finger's height.
    const float cut = 1.0f - 1.0f / 1.96f;
    ExpectVec(piece->transform().localScale(), {0.5f, cut / 3.0f, 1.0f}, 1e-5f);
    EXPECT_NEAR(piece->transform().position().y, 0.0f, 1e-5f);
}

TEST_F(FallingHair, PieceStartsAtTheStrandsTiltAndEndsWithinFifteenDegrees) {
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
        // Strand pointers from the previous pass refer to the world reset on the next line, and
        // BuildScene appends, so without this S(0) would still be the old strand.
        strands.clear();
        engine::World::Get().Reset();
        holder = std::make_shared<CharacterDataHolder>();
        BuildScene({{Vec3(1, 1, 0), 200.0f}});
        // Seeded after the scene is built, so random draws during set-up cannot shift those of the
        // hop.
        engine::Random::Seed(seed);
        // A strand's up axis runs from root to tip, so this is a point on the tilted strand, one
        // unit along it.
        const Vec3 cutAt = T(0).position() + T(0).up() * 1.0f;
        S(0)->CuttingHair(cutAt);
        engine::SceneObject* piece = OnlyPiece(FallingPieces());
        ASSERT_NE(piece, nullptr);
        EXPECT_NEAR(piece->transform().eulerAngles().z, 200.0f, 1e-3f);
        const Vec3 start = piece->transform().position();
        h.Step();  // hop set-up and the whole hop at 60 frames a second
        HairFall* fall = piece->GetComponent<HairFall>();
        const float z = piece->transform().eulerAngles().z;
        // The strand's 200 degrees, give or take 15.
        EXPECT_GE(z, 185.0f);
        EXPECT_LE(z, 215.0f);
        EXPECT_NEAR(z, fall->zAngle, 1e-3f);
        EXPECT_LE(std::abs(fall->NextPos.x - start.x), 0.3f + 1e-5f);
        EXPECT_LE(std::abs(fall->NextPos.y - start.y), 0.3f + 1e-5f);
        ExpectVec(piece->transform().position(), fall->NextPos, 1e-4f);
        EXPECT_TRUE(fall->freefall);
        const float y = piece->transform().position().y;
        h.Step();
        // Once the hop is over, the piece drops a fixed 0.05 each frame.
        EXPECT_NEAR(piece->transform().position().y, y - 0.05f, 1e-5f);
    }
}

TEST_F(FallingHair, PiecesLeavingTheViewLowerTheCounterButNeverBelowZero) {
    BuildScene({At11(), {Vec3(-1, 1, 0)}});
    Select(Tool::Scissor);
    Stroke({1, 0});
    EXPECT_EQ(controller->currentHairPieceCount, 1);
    Select(Tool::Trimmer);
    Stroke({-1, 0.8f});  // removal: a piece that was not counted
    h.Step();
    // Two pieces fall but only the scissor cut was counted, so lowering the count once for each
    // would end at -1 without the floor at zero.
    EXPECT_EQ(FallingPieces().size(), 2u);
    h.Advance(3.0);  // 0.05 a frame from about y = 1: gone well within 180 frames
    EXPECT_TRUE(FallingPieces().empty());
    EXPECT_EQ(controller->currentHairPieceCount, 0);
}

}  // namespace
}  // namespace tresselle::testing

namespace tresselle::testing {
namespace {

// The tip marker is where the strand ends along its own axis, at any tilt (at 135 degrees the
// larger side of the bounding box once put it 1.455 from the root of a 1.96 strand).
TEST_F(Cutting, TheTipMarkerSitsAtTheTipAlongTheStrand) {
    BuildScene({StrandSpec{Vec3(0, 2, 0), 135.0f, 1.0f}});
    const Vec3 root = S(0)->bound1->position();
    const Vec3 tip = S(0)->bound2->position();
    EXPECT_NEAR(glm::distance(root, tip), 1.96f, 1e-3f);
    // A dot product of 1 means the marker lies in the direction of the up axis; the distance alone
    // would accept it on any side of the root.
    EXPECT_NEAR(glm::dot(glm::normalize(tip - root), S(0)->transform().up()), 1.0f, 1e-4f);
}

// A non-finite value in a strand's state never reaches the record: the last finite one stays.
TEST_F(Cutting, ANonFiniteStrandStateKeepsTheLastFiniteRecordValue) {
    BuildScene({At11(1.0f)});
    engine::Log::SetEnabled(true);
    // Puts a finite size in the record first, so there is a value to fall back on when the next
    // save meets the NaN.
    S(0)->saveHairData();
    const HairData before = holder->characterData.hairDatas[0];
    const Vec3 s = S(0)->transform().localScale();
    S(0)->transform().SetLocalScale(Vec3(s.x, std::numeric_limits<float>::quiet_NaN(), s.z));
    S(0)->saveHairData();
    EXPECT_EQ(holder->characterData.hairDatas[0].hairSize, before.hairSize);
    EXPECT_TRUE(h.LoggedContaining("refused a non-finite size"));
    const Json j = ToJson(holder->characterData);
    // JSON has no way to write NaN, and a null in its place would betray one that got into the
    // record.
    EXPECT_EQ(j.dump().find("null"), std::string::npos);
}

}  // namespace
}  // namespace tresselle::testing
