/*
 * Follows the shower head through its life: taken by a press on its box, carried by the finger,
 * and sent gliding home on release. Taking it makes it the current tool, starts water, smoke and
 * sound, and switches paging off, which comes back when the glide ends. The rinse tests then look
 * at the bubbles' side: the controller's shower transform gives the x position of the water, and
 * bubbles near it go back to the pool while the shower is current and a finger is down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "engine/particles/particle_emitter.h"
#include "game/tools/shower.h"
#include "tool_scene.h"

namespace tresselle::testing {
namespace {

using Tool = HairController::Tool;

// The head rests at (1.9, 3.9); its box covers x 1.4..2.6, y 3.78..4.98 there.
constexpr engine::Vec2 kOnHead{2.0f, 4.3f};
// Lies outside the head's box on both axes, for presses that must not take it.
constexpr engine::Vec2 kOffHead{-2.0f, -3.0f};

class ShowerTest : public ToolScene {
protected:
    void MakeShower() {
        // The head is built inside Make's callback, together with the rest of the scene, so the
        // pointer is set by the time a test goes on.
        Make({}, [&] { shower = BuildShowerHead(nullptr); });
    }
    engine::Transform& head() { return shower->transform(); }
    engine::Vec3 headPos() { return head().position(); }

    Shower* shower = nullptr;
};

TEST_F(ShowerTest, TheTreeHasATaggedHeadWithItsArtAndEmitters) {
    MakeShower();
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->gameObject().tag(), "Shower");
    auto* art = shower->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(art, nullptr);
    EXPECT_NE(art->sprite, nullptr);
    EXPECT_EQ(art->sortingOrder, 40);
    ASSERT_TRUE(shower->waterDropParticle);
    ASSERT_TRUE(shower->showerSmokeParticle);
    EXPECT_EQ(shower->waterDropParticle->sortingOrder, 41);
    // The orders put smoke (39) behind the head's art (40) and water (41) in front of it.
    EXPECT_EQ(shower->showerSmokeParticle->sortingOrder, 39);
    EXPECT_NE(shower->waterDropParticle->sprite, nullptr);
    EXPECT_NE(shower->showerSmokeParticle->sprite, nullptr);
    EXPECT_FALSE(shower->waterDropParticle->IsPlaying());
    EXPECT_FALSE(shower->hairdrierParticle);
    EXPECT_EQ(shower->showerMainUI, shower);
    EXPECT_NEAR(headPos().x, 1.9f, 1e-5f);
    EXPECT_NEAR(headPos().y, 3.9f, 1e-5f);
}

TEST_F(ShowerTest, StartLiftsTheAssemblyToTheMarkersHeight) {
    Make({}, [&] {
        shower = BuildShowerHead(nullptr, {1.0f, 3.0f, 0.0f});
        // The marker differs from the assembly on all three axes, so the checks below can tell
        // that its height alone is taken over: x stays 1 and z stays 0.
        shower->showerPosition->SetPosition({-2.0f, 4.2f, 5.0f});
    });
    const engine::Vec3 main = shower->showerMain->position();
    EXPECT_NEAR(main.x, 1.0f, 1e-5f);
    EXPECT_NEAR(main.y, 4.2f, 1e-5f);
    EXPECT_NEAR(main.z, 0.0f, 1e-5f);
}

TEST_F(ShowerTest, TakingTheHeadMakesItTheCurrentToolAndStartsTheWater) {
    MakeShower();
    hc->SetCurrentTool(Tool::Comb);
    hc->PlayAudio();
    AudioPlayer* combLoop = hc->audioSource.get();
    ASSERT_NE(combLoop, nullptr);
    auto* air = engine::World::Get().Create("Air")->AddComponent<engine::ParticleEmitter>();
    air->Play();
    shower->hairdrierParticle = air;
    Tool toolWhenSelected = Tool::None;
    // Notes the tool at the moment of the callback. It is expected to be the comb still, so a
    // subscriber can see which tool is being put down before the shower replaces it.
    shower->showerSelected = [&] { toolWhenSelected = hc->currentTool(); };

    h->PressWorld(kOnHead);
    h->Step();

    EXPECT_TRUE(shower->isShowerTouch);
    EXPECT_EQ(toolWhenSelected, Tool::Comb);
    EXPECT_EQ(hc->currentTool(), Tool::Shower);
    EXPECT_EQ(hc->Shower, &head());
    EXPECT_TRUE(shower->waterDropParticle->IsPlaying());
    EXPECT_TRUE(shower->showerSmokeParticle->IsPlaying());
    EXPECT_FALSE(air->IsPlaying());
    // Taking the head also silences the previous tool's loop, so two sounds do not run together.
    EXPECT_FALSE(combLoop->audioSource()->isPlaying());
    ASSERT_TRUE(shower->showerSound);
    EXPECT_TRUE(Plays(shower->showerSound.get(), SoundData::EAudio::Shower));
    EXPECT_TRUE(shower->showerSound->m_AudioPlayerData.loop);
}

TEST_F(ShowerTest, APressOffTheHeadStartsNothingButTheFirstOneFixesHome) {
    MakeShower();
    h->PressWorld(kOffHead);
    h->Step();
    h->Release();
    h->Step();
    EXPECT_FALSE(shower->isShowerTouch);
    EXPECT_EQ(hc->currentTool(), Tool::None);
    // The first press records where the head rests even though it missed the head. That point is
    // where a later release sends it.
    EXPECT_FALSE(shower->isFirstClick);
    EXPECT_NEAR(shower->initPos.x, 1.9f, 1e-5f);
    EXPECT_NEAR(shower->initPos.y, 3.9f, 1e-5f);

    // Later presses do not move home.
    head().SetPosition({0.0f, 4.0f, 0.0f});
    // The head was moved by hand beforehand, so a second recording would show up as an x of 0.
    h->PressWorld(kOffHead);
    h->Step();
    EXPECT_NEAR(shower->initPos.x, 1.9f, 1e-5f);
}

TEST_F(ShowerTest, APressWhileThePagerAnimatesIsIgnoredEntirely) {
    MakeShower();
    shower->OnPageAnimating(true);
    h->PressWorld(kOnHead);
    h->Step();
    EXPECT_FALSE(shower->isShowerTouch);
    // The ignored press must not use up the first click, or home could be recorded while the page
    // is still moving.
    EXPECT_TRUE(shower->isFirstClick);
    EXPECT_EQ(hc->currentTool(), Tool::None);
    h->Release();
    h->Step();

    shower->OnPageAnimating(false);
    h->PressWorld(kOnHead);
    h->Step();
    EXPECT_TRUE(shower->isShowerTouch);
}

TEST_F(ShowerTest, TheHeadFollowsSidewaysEverywhereButUpAndDownOnlyNearTheTop) {
    MakeShower();
    h->PressWorld(kOnHead);
    h->Step();
    h->MoveWorld({-1.0f, 1.0f});
    h->Advance(0.1);
    // The head's position goes to the finger itself. The offset between the grab point (2.0, 4.3)
    // and the rest point (1.9, 3.9) is not kept.
    EXPECT_NEAR(headPos().x, -1.0f, 0.01f);
    EXPECT_NEAR(headPos().y, 3.9f, 1e-4f);
    // While held, the head sits at depth 1, and the return brings it back to 0.
    EXPECT_FLOAT_EQ(headPos().z, 1.0f);

    h->MoveWorld({0.5f, 4.6f});
    h->Advance(0.1);
    EXPECT_NEAR(headPos().x, 0.5f, 0.01f);
    EXPECT_NEAR(headPos().y, 4.6f, 0.01f);

    // Dropping below 4.3 keeps the last height.
    h->MoveWorld({0.2f, -3.0f});
    h->Advance(0.1);
    EXPECT_NEAR(headPos().x, 0.2f, 0.01f);
    EXPECT_NEAR(headPos().y, 4.6f, 0.01f);
}

TEST_F(ShowerTest, ReleaseEndsTheShowerAndTheHeadGlidesHome) {
    MakeShower();
    hc->SetCurrentTool(Tool::Scissor);
    h->PressWorld(kOnHead);
    h->Step();
    // Taken before the release, as the shower then drops its reference while the test still has to
    // see the player deactivated.
    AudioPlayer* sound = shower->showerSound.get();
    ASSERT_NE(sound, nullptr);
    h->MoveWorld({-1.5f, 4.5f});
    h->Advance(0.2);
    h->Release();
    h->Step();

    EXPECT_FALSE(shower->isShowerTouch);
    // The release leaves no tool in hand. The scissors held before the shower are not given back.
    EXPECT_EQ(hc->currentTool(), Tool::None);
    EXPECT_FALSE(shower->waterDropParticle->IsPlaying());
    EXPECT_FALSE(shower->showerSmokeParticle->IsPlaying());
    EXPECT_FALSE(shower->showerSound);
    EXPECT_FALSE(sound->gameObject().activeSelf());
    EXPECT_LT(headPos().x, 1.0f);  // still on its way

    // A little over a second is enough for the glide to finish, so the position can be compared
    // closely.
    h->Advance(1.05);
    EXPECT_NEAR(headPos().x, 1.9f, 1e-4f);
    EXPECT_NEAR(headPos().y, 3.9f, 1e-4f);
    EXPECT_NEAR(headPos().z, 0.0f, 1e-4f);
}

TEST_F(ShowerTest, PagingIsOffWhileHeldAndBackOnlyWhenTheReturnCompletes) {
    bool swipeEnable = true;
    std::vector<bool> pageButtons;
    MakeShower();
    h->Advance(2.5);  // the character's entry walk ends first; it switches the page buttons too
    gm->OnPageButtonEnable = [&](bool on) { pageButtons.push_back(on); };
    // The shower reaches the pager through these two callbacks, so a local flag is enough to
    // observe it.
    shower->swipeHandlerIsSwipeEnable = [&] { return swipeEnable; };
    shower->swipeHandlerSetSwipeEnable = [&](bool on) { swipeEnable = on; };

    h->PressWorld(kOnHead);
    h->Step();
    h->Advance(0.1);
    EXPECT_FALSE(swipeEnable);
    EXPECT_EQ(pageButtons, std::vector<bool>{false});
    h->Release();
    h->Step();
    h->Advance(0.5);
    EXPECT_FALSE(swipeEnable);

    // Taking the head on its way back kills the return, so paging stays off.
    h->PressWorld({headPos().x + 0.1f, headPos().y + 0.4f});
    // The press uses the same offset from the head, (0.1, 0.4), that kOnHead has from the rest
    // position, so it hits the box wherever the head has got to.
    h->Step();
    ASSERT_TRUE(shower->isShowerTouch);
    // Longer than a whole return takes. Had the old glide survived, it would have ended by now and
    // switched paging on under the player's finger.
    h->Advance(1.2);
    EXPECT_FALSE(swipeEnable);
    EXPECT_EQ(pageButtons, std::vector<bool>{false});

    h->Release();
    h->Step();
    h->Advance(1.1);
    EXPECT_TRUE(swipeEnable);
    // One false and one true in all: taking the head a second time sent no further false, and the
    // interrupted return sent no true.
    EXPECT_EQ(pageButtons, (std::vector<bool>{false, true}));
}

// ---- rinsing ---------------------------------------------------------------------------------

class RinseTest : public ToolScene {
protected:
    // A shower head stand-in at world x 0 and bubbles at the given points.
    void MakeBubbles(const std::vector<engine::Vec2>& points) {
        Make();
        water = engine::World::Get().Create("Water");
        water->transform().SetPosition({0.0f, 4.0f, 0.0f});
        // Set by hand, as there is no real head here to do it when taken. Rinsing reads the
        // water's position from this transform.
        hc->Shower = &water->transform();
        for (engine::Vec2 p : points) {
            ShampooBubble* b = hc->GetBubble({p.x, p.y, 0.0f});
            // GetBubble only hands a bubble out. Without this call it would not be counted as
            // placed.
            hc->AddBubble(b);
            bubbles.push_back(b);
        }
    }
    // A short hold. A bubble rinsed in a pass shifts the receivers behind it down by one, so
    // its neighbour in the list is reached on the next frame of the hold.
    void Hold(int frames = 3) {
        // The finger goes down far from the water, which shows that rinsing follows the shower
        // transform and not the touch point.
        h->PressWorld({-2.5f, -4.5f});
        h->Step(frames);
        h->Release();
        h->Step();
    }
    bool Live(const ShampooBubble* b) const { return b->gameObject().activeSelf(); }

    engine::SceneObject* water = nullptr;
    std::vector<ShampooBubble*> bubbles;
};

TEST_F(RinseTest, OnlyBubblesStrictlyInsideTheWaterBandAreRinsedWhateverTheirHeight) {
    // The band is open at 0.3 on either side of the water: 0.3 stays and 0.29 goes, and a height
    // of -4 makes no difference. Bubbles 2, 3 and 4 are neighbours in the list, so rinsing 2 can
    // skip 3 until the next frame, which is why one frame would not do.
    MakeBubbles({{0.3f, 1.0f}, {-0.3f, 1.0f}, {0.29f, 1.0f}, {-0.29f, 2.0f}, {0.1f, -4.0f}, {1.0f, 1.0f}});
    hc->SetCurrentTool(Tool::Shower);
    Hold();
    const std::vector<bool> live = {true, true, false, false, false, true};
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        EXPECT_EQ(Live(bubbles[i]), live[i]) << "bubble " << i;
        EXPECT_EQ(bubbles[i]->transform().parent(), nullptr);
    }
    EXPECT_EQ(hc->bubbleCount, 3);
    // Six were handed out and three came back, so the pool holds 147.
    EXPECT_EQ(hc->bubblePool.size(), 150u - 6u + 3u);
}

TEST_F(RinseTest, NothingIsRinsedWithoutTheShowerOrWithoutAFinger) {
    MakeBubbles({{0.0f, 4.0f}, {0.1f, 1.0f}});
    hc->SetCurrentTool(Tool::Shampoo);
    Hold();
    EXPECT_TRUE(Live(bubbles[0]));
    EXPECT_TRUE(Live(bubbles[1]));

    hc->SetCurrentTool(Tool::Shower);
    // The tool is right and both bubbles are in the band, but no finger is down, so the rinse must
    // wait for the hold below.
    h->Step(3);  // finger up
    EXPECT_TRUE(Live(bubbles[0]));
    Hold();
    EXPECT_FALSE(Live(bubbles[0]));
    EXPECT_FALSE(Live(bubbles[1]));
    EXPECT_EQ(hc->bubbleCount, 0);
}

TEST_F(RinseTest, TheRealShowerHeadRinsesUnderItselfButNotOnceReleased) {
    Make({}, [&] { BuildShowerHead(nullptr); });
    ShampooBubble* under = hc->GetBubble({-1.0f, 0.5f, 0.0f});
    ShampooBubble* aside = hc->GetBubble({1.0f, 0.5f, 0.0f});
    hc->AddBubble(under);
    hc->AddBubble(aside);

    h->PressWorld(kOnHead);
    h->Step();
    h->MoveWorld({-1.0f, 2.0f});
    h->Advance(0.2);
    EXPECT_FALSE(under->gameObject().activeSelf());
    // This bubble is 0.9 from the head's resting x and 2.0 from its new one, outside the band at
    // both places.
    EXPECT_TRUE(aside->gameObject().activeSelf());
    h->Release();
    h->Step();

    // On its way home the head is no longer the tool: a bubble right under it stays.
    const float x = hc->Shower->position().x;
    ShampooBubble* late = hc->GetBubble({x, 0.5f, 0.0f});
    hc->AddBubble(late);
    // The flag is copied from the current tool when the bubble is handed out, and the release has
    // already cleared that tool.
    EXPECT_FALSE(late->isThisToolSelected);
    h->PressWorld(kOffHead);
    h->Step();
    // The finger is down and the bubble is under the head, so the missing tool is what keeps it
    // from being rinsed.
    EXPECT_TRUE(late->gameObject().activeSelf());
    EXPECT_EQ(hc->currentTool(), Tool::None);
}

}  // namespace
}  // namespace tresselle::testing
