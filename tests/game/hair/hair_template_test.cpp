/*
 * Runs the hair code against character 0's real template and record instead of hand-built strands.
 * The fixture registers the content, builds the salon and steps it until the character exists,
 * then finds her hair under Head/Hair. The tests check that the strands, their record entries and
 * the controller's list share one order, then drive the drier, comb and scissors through simulated
 * touches. Tests that touch her first let the walk in finish, because world positions read before
 * that would be out of date.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/scene/resources.h"
#include "game/character/character_controller.h"
#include "game/character/character_manager.h"
#include "game/content/character_content.h"
#include "game/content/character_description.h"
#include "hair_fixture.h"

namespace tresselle::testing {
namespace {

// Her strand count as her hair layout gives it.
int StrandCount() {
    const auto d = LoadCharacterDescription(0);
    // The -1 for a missing description can equal no child count, so SetUp fails instead of passing
    // with no strands.
    return d ? static_cast<int>(d->strands.size()) : -1;
}

// World euler z of a strand rooted at `root` pointing straight away from `finger`.
float AwayFrom(Vec3 root, Vec3 finger) {
    // The angle from finger to root is turned back by 90 because a strand at z = 0 points up, not
    // right. With root - finger = (0.5, -1), atan2 gives -63.43, less 90 is -153.43, which wraps
    // to 206.57.
    const float a = std::atan2(root.y - finger.y, root.x - finger.x) * engine::kRad2Deg;
    return engine::WrapDegrees(a - 90.0f);
}

// The salon as the gameplay scene sets it up for character 0: her real template and record.
class RealCharacterHair : public ::testing::Test {
protected:
    void SetUp() override {
        // Content has to be registered before the record is loaded below.
        RegisterCharacterContent();
        record = engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_0");
        ASSERT_TRUE(record);
        h.Build([&] {
            engine::World& w = engine::World::Get();
            w.Create("input")->AddComponent<GamePlayInputHandler>();
            manager = w.Create("GameManager")->AddComponent<GameManager>();
            // The record is handed over before the CharacterManager is created, so it is in place
            // when the character is set up from it.
            manager->SetCurrentCharacterData(record);
            w.Create("Main Camera")->AddComponent<engine::Camera>();
            tools = w.Create("HairController")->AddComponent<HairController>();
            tools->bubblePoolCount = 4;
            tools->shampooBubble = {BubbleTemplate()};
            pool = w.Create("Pool")->AddComponent<ObjectPool>();
            pool->objectTemplates = MakeFallingHairTemplates();
            w.Create("CharacterManager")->AddComponent<CharacterManager>();
        });
        // The character is looked up only after these steps have run. A failed fatal assertion in
        // SetUp makes gtest skip the test body, so the tests may use c and hair without checking
        // them.
        h.Step(2);
        c = manager->characterController.get();
        ASSERT_NE(c, nullptr);
        hair = c->transform().Find("Head/Hair");
        ASSERT_NE(hair, nullptr);
        ASSERT_EQ(hair->childCount(), StrandCount());
    }

    // Returns null when the child has no Hair component. The first test checks this for each
    // strand; the others rely on it.
    Hair* Strand(int k) const { return hair->GetChild(k)->gameObject().GetComponent<Hair>(); }
    HairData& Entry(int k) { return record->characterData.hairDatas[static_cast<std::size_t>(k)]; }

    engine::testing::SceneHarness h;
    std::shared_ptr<CharacterDataHolder> record;
    GameManager* manager = nullptr;
    HairController* tools = nullptr;
    ObjectPool* pool = nullptr;
    CharacterController* c = nullptr;
    engine::Transform* hair = nullptr;
};

TEST_F(RealCharacterHair, EveryStrandSetsItselfUpFromTheTemplate) {
    ASSERT_EQ(tools->AllHair.size(), static_cast<std::size_t>(StrandCount()));
    // Child index, hairId, place in AllHair and place in hairDatas must agree for each k, or a
    // strand would write its look into another strand's entry.
    for (int k = 0; k < StrandCount(); ++k) {
        Hair* s = Strand(k);
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(tools->AllHair[static_cast<std::size_t>(k)], s);
        EXPECT_EQ(s->hairId, k);
        EXPECT_FLOAT_EQ(s->_defaultYVal, c->DefaultHairHeight);
        EXPECT_NE(s->_hairAnim, nullptr);
        EXPECT_NE(s->bound1, nullptr);
        EXPECT_EQ(s->hairColor, s->thisRenderer->color);
        EXPECT_FLOAT_EQ(Entry(k).yScale, s->transform().localScale().y);
        EXPECT_EQ(Entry(k).hairID, k);
        EXPECT_EQ(Entry(k).hairOrderLayer, s->thisRenderer->sortingOrder);
    }
    EXPECT_EQ(pool->pooledObjects.size(), 5u);
    for (const auto& list : pool->pooledObjects) EXPECT_EQ(list.size(), 3u);
}

TEST_F(RealCharacterHair, DrierTurnsARealStrandAwayFromTheFinger) {
    h.Advance(2.5);  // the walk in
    Hair* s = Strand(20);
    // Halves the visible length and leaves the stored one, so the later length check shows that
    // drying brings the full length back.
    s->transform().SetLocalScale(s->transform().localScale() * engine::Vec3(1, 0.5f, 1));
    const Vec3 root = s->transform().position();
    tools->SetCurrentTool(Tool::HairDrier);
    // The finger is 0.5 left of and 1 above the root, so the strand must point along (0.5, -1).
    h.PressWorld({root.x - 0.5f, root.y + 1.0f});
    h.Step();
    // About 206.57: the finger lands on a whole pixel and her idle sway moves the root a little.
    EXPECT_NEAR(s->transform().eulerAngles().z, AwayFrom(root, s->target), 0.3f);
    EXPECT_NEAR(s->transform().eulerAngles().z, 206.57f, 0.5f);
    EXPECT_FLOAT_EQ(s->transform().localScale().y, Entry(20).yScale);
    h.Release();
    // The release takes effect in this step; the drying flag is cleared only once it has run.
    h.Step();
    EXPECT_FALSE(manager->isHairDrierStart);
    EXPECT_TRUE(record->characterData.isCharacterDataUpdate);
}

TEST_F(RealCharacterHair, CombStrokeFollowsTheFingerOnARealStrand) {
    h.Advance(2.5);
    Hair* s = Strand(30);
    const Vec3 root = s->transform().position();
    // A point 0.3 along the strand from its root. The press has to land on the strand, since the
    // comb drags only strands it has caught.
    const Vec3 onStrand = root + s->transform().up() * 0.3f;
    tools->SetCurrentTool(Tool::Comb);
    h.PressWorld({onStrand.x, onStrand.y});
    h.Step();
    ASSERT_TRUE(s->isRadyForComb);
    h.MoveWorld({root.x + 0.5f, root.y - 1.0f});
    h.Step();
    // A combed strand points at the finger, so the result is the drier's angle turned by half a
    // circle: 26.57 + 180 = 206.57.
    EXPECT_NEAR(s->transform().eulerAngles().z, engine::WrapDegrees(AwayFrom(root, s->target) + 180.0f), 0.3f);
    EXPECT_NEAR(s->transform().eulerAngles().z, 206.57f, 0.5f);
    h.Release();
    h.Step();
    EXPECT_FALSE(s->isRadyForComb);
}

TEST_F(RealCharacterHair, ScissorsAcrossTheHairCutStrandsAndEveryPieceFallsAway) {
    h.Advance(2.5);
    tools->SetCurrentTool(Tool::Scissor);
    h.DragWorld({-2.5f, 1.6f}, {2.5f, 1.6f}, 0.5);
    std::set<int> cut;
    for (int k = 0; k < StrandCount(); ++k)
        if (!Strand(k)->canCutHair) cut.insert(k);  // still locked from this stroke
    EXPECT_FALSE(cut.empty());
    // One piece per locked strand shows that the lock held: a strand cut twice in the stroke would
    // make the count larger than the set.
    EXPECT_EQ(tools->currentHairPieceCount, static_cast<int>(cut.size()));
    for (int k : cut) EXPECT_FLOAT_EQ(Entry(k).yScale, Strand(k)->transform().localScale().y);
    // Gives the pieces time to finish falling. Only then does the count return to zero and can the
    // strands be cut again.
    h.Advance(4.0);
    EXPECT_EQ(tools->currentHairPieceCount, 0);
    for (int k : cut) EXPECT_TRUE(Strand(k)->canCutHair);
}

}  // namespace
}  // namespace tresselle::testing
