/*
 * Runs shampoo and shower strokes against a full character, so that strands, bubbles, controller
 * and shower head act on each other through real input. SetUp loads the character data, builds the
 * managers and waits until the strands have registered with the controller. The first test finds a
 * point where strands overlap and checks that a single strand takes the bubble. The second places
 * bubbles, then takes the shower head and sweeps it over them, checking the strands' own lists as
 * well as the controller's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "game/character/character_manager.h"
#include "game/content/character_content.h"
#include "game/hair/hair.h"
#include "game/tools/shower.h"
#include "tool_scene.h"

namespace tresselle::testing {
namespace {

using Tool = HairController::Tool;

// The salon with the real first character, all her strands, the real bubbles and the shower head.
class ShampooOnStrands : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<engine::testing::SceneHarness>();
        engine::Resources::SetAssetRoot(TRE_ASSET_DIR);
        RegisterCharacterContent();
        auto builtIn = engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_0");
        ASSERT_TRUE(builtIn);
        // Works on a copy, so changes made during play do not reach the holder that was loaded.
        record = std::make_shared<CharacterDataHolder>(*builtIn);
        h->Build([&] {
            engine::World& w = engine::World::Get();
            w.Create("Main Camera")->AddComponent<engine::Camera>();
            w.Create("Input")->AddComponent<GamePlayInputHandler>();
            gm = w.Create("GameManager")->AddComponent<GameManager>();
            gm->_isDebugEnabled = true;
            gm->selectedCharacterID = 0;
            gm->SetCurrentCharacterData(record);
            CreateAudioManager();
            hc = w.Create("HairController")->AddComponent<HairController>();
            hc->shampooBubble = MakeBubbleTemplates();
            w.Create("CharacterManager")->AddComponent<CharacterManager>();
            shower = BuildShowerHead(nullptr);
        });
        h->Step(2);
        h->Advance(2.5);  // her entry walk
        // A strand missing from the list would weaken the overlap search, so setup requires one
        // registered strand for each hair entry in the data.
        ASSERT_EQ(hc->AllHair.size(), builtIn->characterData.hairDatas.size());
    }
    // Ends the scene while the other members still exist. Left to the destructor, the harness
    // would go last, after the record, because members are destroyed in reverse order of
    // declaration.
    void TearDown() override { h.reset(); }

    // The finger as the strands see it.
    static engine::Vec3 Finger() {
        // Converts the current pointer through the main camera instead of reusing the pressed
        // point, so rounding on the way to the screen and back is included.
        const engine::Vec3 w =
            engine::Camera::main()->ScreenToWorldPoint(engine::Vec3(engine::Input::mousePosition(), 0.0f));
        return {w.x, w.y, 0.0f};
    }
    static bool TakesBubbles(const Hair* s, engine::Vec3 p) {
        return s->thisRenderer && s->thisRenderer->enabled() && s->IsWithinBoundingBox(p, true);
    }
    // A point on the middle of a strand that at least two strands would take a bubble at.
    bool FindSharedPoint(engine::Vec2& out) const {
        for (const Hair* s : hc->AllHair) {
            if (!s->bound1 || !s->bound2) continue;
            // Samples at 30, 50 and 70 percent of the way from one bound to the other, keeping
            // away from the ends, where overlap is less sure to hold.
            for (float k : {0.3f, 0.5f, 0.7f}) {
                const engine::Vec3 p = s->bound1->position() + (s->bound2->position() - s->bound1->position()) * k;
                const engine::Vec3 flat(p.x, p.y, 0.0f);
                int n = 0;
                for (const Hair* o : hc->AllHair) n += TakesBubbles(o, flat);
                if (n >= 2) {
                    out = {p.x, p.y};
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
    std::shared_ptr<CharacterDataHolder> record;
    GameManager* gm = nullptr;
    HairController* hc = nullptr;
    Shower* shower = nullptr;
};

TEST_F(ShampooOnStrands, OnlyTheFirstStrandInRegistrationOrderTakesABubbleAtAPoint) {
    engine::Vec2 point;
    ASSERT_TRUE(FindSharedPoint(point));
    hc->SetCurrentTool(Tool::Shampoo);
    h->PressWorld(point);
    h->Step();
    const engine::Vec3 finger = Finger();

    std::vector<Hair*> takers;
    // Collected in the controller's list order, which makes the first entry the strand expected to
    // win.
    for (Hair* s : hc->AllHair)
        if (TakesBubbles(s, finger)) takers.push_back(s);
    ASSERT_GE(takers.size(), 2u);

    ASSERT_EQ(hc->bubbleCount, 1);
    ShampooBubble* b = hc->bubbleList[0].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentHair, takers[0]);
    EXPECT_EQ(b->transform().parent(), &takers[0]->transform());
    ASSERT_EQ(takers[0]->shampooBubbles.size(), 1u);
    // The losing strands are checked one by one, since the total alone would not show a bubble
    // listed under two strands.
    for (std::size_t i = 1; i < takers.size(); ++i) EXPECT_TRUE(takers[i]->shampooBubbles.empty());
    EXPECT_TRUE(hc->IsWithinBubble(finger));

    // Holding still adds nothing: the point is covered.
    h->Step(5);
    EXPECT_EQ(hc->bubbleCount, 1);
}

TEST_F(ShampooOnStrands, TheShowerRinsesBubblesOffTheirStrandsButTheShampooDoesNot) {
    engine::Vec2 point;
    ASSERT_TRUE(FindSharedPoint(point));
    hc->SetCurrentTool(Tool::Shampoo);
    h->PressWorld(point);
    h->Step();
    // The shift is about 0.36 long, more than a bubble's reach of 0.2, so the first bubble does
    // not cover the new point. It may miss the hair, hence at least one bubble is required and not
    // two.
    h->MoveWorld({point.x + 0.3f, point.y - 0.2f});
    h->Step(3);
    h->Release();
    h->Step();
    const int placed = hc->bubbleCount;
    ASSERT_GE(placed, 1);
    std::vector<ShampooBubble*> bubbles;
    // Copied out beforehand because rinsing empties the controller's list. The bubbles themselves
    // live on, inactive, in the pool.
    for (const auto& r : hc->bubbleList) bubbles.push_back(r.get());

    // More shampoo over the same spot rinses nothing.
    h->PressWorld(point);
    h->Step(3);
    h->Release();
    h->Step();
    EXPECT_EQ(hc->bubbleCount, placed);

    // The shower head, swept across the bubbles, takes every one of them off its strand.
    h->PressWorld({2.0f, 4.3f});
    h->Step();
    ASSERT_EQ(hc->currentTool(), Tool::Shower);
    // Steps of 0.1 are finer than the water's reach of just under 0.3 to either side, so no gap is
    // left. Two frames per stop give a bubble skipped after a neighbour's removal another chance.
    for (float x = 1.9f; x >= -2.0f; x -= 0.1f) {
        h->MoveWorld({x, 2.0f});
        h->Step(2);
    }
    h->Release();
    h->Step();
    EXPECT_EQ(hc->bubbleCount, 0);
    for (ShampooBubble* b : bubbles) {
        EXPECT_FALSE(b->gameObject().activeSelf());
        EXPECT_EQ(b->transform().parent(), nullptr);
    }
    for (const Hair* s : hc->AllHair) EXPECT_TRUE(s->shampooBubbles.empty());
    EXPECT_EQ(hc->currentTool(), Tool::None);
}

}  // namespace
}  // namespace tresselle::testing
