/*
 * Checks the controller that holds the current tool, hands out shampoo bubbles, runs the tool
 * sounds and orders the sunglasses under the drier. Make builds the scene, after which a test
 * either calls the controller directly or sends presses and moves through the harness and steps
 * frames. A tool change runs the controller's own handler first, then later subscribers, and it
 * also reaches the placed bubbles. Bubbles go from the pool to the caller, into the placed list
 * through AddBubble, and back to the pool through RemoveBubble. Sound state lasts for one stroke,
 * from the start of a loop until StopAudio.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tool_scene.h"

namespace tresselle::testing {
namespace {

using Tool = HairController::Tool;
using EAudio = SoundData::EAudio;

class HairControllerTest : public ToolScene {};

// ---- tool changes ----------------------------------------------------------------------------

TEST_F(HairControllerTest, EveryAssignmentLogsAndNotifiesEvenWhenTheToolRepeats) {
    Make();
    std::vector<Tool> seen;
    hc->onToolChanged.Subscribe([&](Tool t) { seen.push_back(t); });
    // Drops what building the scene logged, so the count below covers just the two assignments.
    h->ClearLog();

    hc->SetCurrentTool(Tool::Comb);
    hc->SetCurrentTool(Tool::Comb);

    // Setting the same tool again is not filtered out, so a listener must cope with being told the
    // same value twice in a row.
    EXPECT_EQ(seen, (std::vector<Tool>{Tool::Comb, Tool::Comb}));
    EXPECT_EQ(h->CountLogged("tool changed Comb"), 2);
    EXPECT_EQ(hc->currentTool(), Tool::Comb);
    EXPECT_TRUE(hc->isNotNoneTool);
    EXPECT_FALSE(hc->isHairDryerSelected);
}

TEST_F(HairControllerTest, ResetToolNotifiesOnlyWhenAToolIsInHand) {
    Make();
    int calls = 0;
    hc->onToolChanged.Subscribe([&](Tool) { ++calls; });
    h->ClearLog();

    hc->ResetTool();
    // With no tool in hand the reset returns without notifying or logging, so it can be called
    // repeatedly without waking the listeners.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(h->logLines().empty());

    hc->SetCurrentTool(Tool::HairDrier);
    EXPECT_TRUE(hc->isHairDryerSelected);
    hc->ResetTool();
    // One call comes from taking the drier and one from the reset. The reset before them added
    // none.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(h->Logged("tool changed None"));
    EXPECT_EQ(hc->currentTool(), Tool::None);
    EXPECT_FALSE(hc->isNotNoneTool);
    EXPECT_FALSE(hc->isHairDryerSelected);
}

TEST_F(HairControllerTest, ToolChangeLineGoesToTheErrorLogWithTheEnumerationName) {
    Make();
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The sink refers to the local vector, so it must not stay installed once the test has
    // returned.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
    const std::vector<std::pair<Tool, std::string>> cases = {
        {Tool::None, "tool changed None"},
        {Tool::HairStraightner, "tool changed HairStraightner"},
        {Tool::ExtraHairCurler, "tool changed ExtraHairCurler"},
        {Tool::RoseMakeUp, "tool changed RoseMakeUp"},
        {Tool::PhotoBG, "tool changed PhotoBG"},
        {Tool::Shower, "tool changed Shower"},
    };
    for (const auto& [tool, line] : cases) {
        // Emptied for each case, so a size of 1 proves that a single assignment writes exactly one
        // line.
        lines.clear();
        hc->SetCurrentTool(tool);
        ASSERT_EQ(lines.size(), 1u) << line;
        EXPECT_EQ(lines[0].first, engine::LogLevel::Error);
        EXPECT_EQ(lines[0].second, line);
    }
    engine::Log::SetSink({});
}

TEST_F(HairControllerTest, ToolValuesAndNamesFollowTheOneList) {
    // These values pin positions along the enumeration. Inserting a tool before one of them shifts
    // its number and fails here.
    EXPECT_EQ(static_cast<int>(Tool::Shampoo), 1);
    EXPECT_EQ(static_cast<int>(Tool::HairColor), 12);
    EXPECT_EQ(static_cast<int>(Tool::Camera), 21);
    EXPECT_EQ(static_cast<int>(Tool::Shower), 25);
    std::set<std::string> names;
    // Names go into a set, so two tools sharing a name would leave it smaller than kToolCount.
    for (int i = 0; i < HairController::kToolCount; ++i)
        names.emplace(HairController::ToolName(static_cast<Tool>(i)));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(HairController::kToolCount));
    EXPECT_EQ(HairController::ToolName(Tool::Trimmer), "Trimmer");
    // A value past the last tool gives an empty name instead of reading outside the list.
    EXPECT_TRUE(HairController::ToolName(static_cast<Tool>(26)).empty());
}

TEST_F(HairControllerTest, OwnHandlerRunsBeforeListenersThatSubscribeLater) {
    Make();
    // Starts false, so it can turn true only if the controller's own handler had already set the
    // flag when this later listener ran.
    bool sawDrierFlag = false;
    hc->onToolChanged.Subscribe([&](Tool) { sawDrierFlag = hc->isHairDryerSelected; });
    hc->SetCurrentTool(Tool::HairDrier);
    EXPECT_TRUE(sawDrierFlag);
}

TEST_F(HairControllerTest, InstanceIsSetWhileAliveAndClearedWhenDestroyed) {
    Make();
    EXPECT_EQ(HairController::instance, hc);
    engine::Destroy(&hc->gameObject());
    // The step lets the destruction complete before the static pointer is checked.
    h->Step();
    EXPECT_EQ(HairController::instance, nullptr);
}

// ---- bubble pool -----------------------------------------------------------------------------

std::string TemplateOf(const ShampooBubble* b) { return b->gameObject().name(); }

TEST_F(HairControllerTest, PoolIsFilledWithInactiveBubblesOfEveryTemplate) {
    Make();
    ASSERT_EQ(hc->bubblePool.size(), 150u);
    // Holds the index of the last template, not their number: four templates give 3, and the
    // single template further down gives 0.
    EXPECT_EQ(hc->shampooBubbleLength, 3);
    std::set<std::string> used;
    for (const auto& b : hc->bubblePool) {
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->gameObject().activeSelf());
        EXPECT_EQ(b->transform().parent(), nullptr);
        ASSERT_NE(b->_renderer, nullptr);
        EXPECT_EQ(b->_renderer->sortingOrder, 34);
        used.insert(TemplateOf(b.get()));
    }
    // All four names must turn up among the 150 bubbles, so a choice that stops one short of the
    // last template would fail here.
    EXPECT_EQ(used, (std::set<std::string>{"ShampooBubble0(Clone)", "ShampooBubble1(Clone)",
                                           "ShampooBubble2(Clone)", "ShampooBubble3(Clone)"}));
    EXPECT_EQ(hc->bubbleCount, 0);
}

TEST_F(HairControllerTest, BubbleTemplatesShowTheirOwnPictures) {
    const auto templates = MakeBubbleTemplates();
    ASSERT_EQ(templates.size(), 4u);
    std::set<const engine::Sprite*> sprites;
    h->Build([&] {
        for (const auto& t : templates) {
            engine::SceneObject* o = engine::Instantiate(*t);
            auto* r = o->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(r, nullptr);
            ASSERT_NE(r->sprite, nullptr) << t->name;
            // Sprites are compared by address, so a set of four means that no two templates share
            // one.
            sprites.insert(r->sprite.get());
            ASSERT_NE(o->GetComponent<ShampooBubble>(), nullptr);
            // The reference must point at the clone's own renderer. If it still pointed at the
            // template's, changes to a bubble would miss the object on screen.
            EXPECT_EQ(o->GetComponent<ShampooBubble>()->_renderer, r);
        }
    });
    EXPECT_EQ(sprites.size(), 4u);
}

TEST_F(HairControllerTest, WithOneTemplateEveryBubbleUsesIt) {
    ToolSceneOptions options;
    options.templates.resize(1);
    options.poolCount = 20;
    Make(options);
    EXPECT_EQ(hc->shampooBubbleLength, 0);
    for (const auto& b : hc->bubblePool) EXPECT_EQ(TemplateOf(b.get()), "ShampooBubble0(Clone)");
    ShampooBubble* extra = nullptr;
    // With the pool emptied, GetBubble has to make a new bubble, so the choice of template is
    // checked on that path as well as during filling.
    hc->bubblePool.clear();
    extra = hc->GetBubble({0, 0, 0});
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(TemplateOf(extra), "ShampooBubble0(Clone)");
}

TEST_F(HairControllerTest, WithThreeTemplatesAllThreeAppear) {
    ToolSceneOptions options;
    options.templates.resize(3);
    options.poolCount = 60;
    Make(options);
    std::set<std::string> used;
    for (const auto& b : hc->bubblePool) used.insert(TemplateOf(b.get()));
    EXPECT_EQ(used.size(), 3u);
}

TEST_F(HairControllerTest, GetBubbleTakesTheFirstPooledBubbleAndPlacesItAtDepthMinusOne) {
    Make();
    ShampooBubble* first = hc->bubblePool.front().get();
    ShampooBubble* b = hc->GetBubble({0.5f, 1.25f, 7.0f});
    // Bubbles leave from the front, and RemoveBubble puts them at the back, so one just returned
    // is the last to be used again.
    EXPECT_EQ(b, first);
    EXPECT_EQ(hc->bubblePool.size(), 149u);
    EXPECT_TRUE(b->gameObject().activeSelf());
    const engine::Vec3 p = b->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.25f);
    // The depth passed in, 7, is discarded and replaced by -1, while x and y are kept.
    EXPECT_FLOAT_EQ(p.z, -1.0f);
    EXPECT_FALSE(b->isThisToolSelected);
    // Handing out is not placing: the caller adds it.
    EXPECT_EQ(hc->bubbleCount, 0);
    hc->AddBubble(b);
    EXPECT_EQ(hc->bubbleCount, 1);
}

TEST_F(HairControllerTest, BubblesHandedOutDuringTheShowerKnowItIsCurrent) {
    Make();
    hc->SetCurrentTool(Tool::Shower);
    EXPECT_TRUE(hc->GetBubble({0, 0, 0})->isThisToolSelected);
    // Clearing the pool sends the next call down the path that creates a bubble, which must set
    // the flag from the current tool just as the pooled path does.
    hc->bubblePool.clear();
    EXPECT_TRUE(hc->GetBubble({0, 0, 0})->isThisToolSelected);
    hc->SetCurrentTool(Tool::Shampoo);
    EXPECT_FALSE(hc->GetBubble({0, 0, 0})->isThisToolSelected);
}

TEST_F(HairControllerTest, AnEmptyPoolMakesNewBubblesThatJoinThePoolWhenReturned) {
    ToolSceneOptions options;
    options.poolCount = 0;
    Make(options);
    ASSERT_TRUE(hc->bubblePool.empty());
    ShampooBubble* a = hc->GetBubble({1, 2, 0});
    ShampooBubble* b = hc->GetBubble({-1, 2, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(a->transform().position().z, -1.0f);
    // A newly made bubble is not entered in the pool. It belongs to the caller until RemoveBubble
    // puts it there, which is how an empty pool grows to two below.
    EXPECT_TRUE(hc->bubblePool.empty());
    hc->AddBubble(a);
    hc->AddBubble(b);
    hc->RemoveBubble(a);
    hc->RemoveBubble(b);
    EXPECT_EQ(hc->bubblePool.size(), 2u);
    EXPECT_EQ(hc->bubbleCount, 0);
}

TEST_F(HairControllerTest, RemoveBubbleUnparentsDeactivatesAndForgetsIt) {
    Make();
    engine::SceneObject* strand = engine::World::Get().Create("Strand");
    strand->transform().SetPosition({1, 1, 0});
    ShampooBubble* b = hc->GetBubble({1, 1.5f, 0});
    ShampooBubble* other = hc->GetBubble({1, 1.8f, 0});
    hc->AddBubble(b);
    hc->AddBubble(other);
    // Hangs the bubble on another object, so that the loss of its parent on removal can be seen.
    b->transform().SetParent(&strand->transform());
    ASSERT_EQ(hc->bubbleCount, 2);

    hc->RemoveBubble(b);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(hc->bubbleCount, 1);
    ASSERT_EQ(hc->bubbleList.size(), 1u);
    EXPECT_EQ(hc->bubbleList[0].get(), other);
    EXPECT_EQ(hc->bubblePool.back().get(), b);
    // 150 bubbles less the two handed out leaves 148, and the one returned makes 149.
    EXPECT_EQ(hc->bubblePool.size(), 149u);

    // A second return does not list it twice, so it can never be handed to two strands.
    hc->RemoveBubble(b);
    EXPECT_EQ(hc->bubblePool.size(), 149u);
}

TEST_F(HairControllerTest, ToolChangesReachPlacedBubblesAndSkipDestroyedOnes) {
    Make();
    ShampooBubble* a = hc->GetBubble({0, 0, 0});
    ShampooBubble* b = hc->GetBubble({1, 0, 0});
    ShampooBubble* c = hc->GetBubble({2, 0, 0});
    hc->AddBubble(a);
    hc->AddBubble(b);
    hc->AddBubble(c);
    // The bubble is destroyed without RemoveBubble, so the placed list still has an entry for it
    // that later loops must pass over. Its neighbours stand 1 unit away, well beyond their reach
    // of 0.2, so nothing else can cover its spot in the last check.
    engine::Destroy(&b->gameObject());
    h->Step();

    hc->SetCurrentTool(Tool::Shower);
    EXPECT_TRUE(a->isThisToolSelected);
    EXPECT_TRUE(c->isThisToolSelected);
    hc->SetCurrentTool(Tool::Comb);
    EXPECT_FALSE(a->isThisToolSelected);
    EXPECT_FALSE(c->isThisToolSelected);
    // A pooled bubble is not told.
    hc->SetCurrentTool(Tool::Shower);
    EXPECT_FALSE(hc->bubblePool.front()->isThisToolSelected);
    // Nor is it asked about coverage.
    EXPECT_FALSE(hc->IsWithinBubble({1, 0, 0}));
}

TEST_F(HairControllerTest, CoverageReachesExactlyPointTwoInThePlane) {
    Make();
    ShampooBubble* b = hc->GetBubble({0, 0, 0});
    hc->AddBubble(b);
    struct Case {
        engine::Vec3 target;
        bool covered;
    };
    // The reach is a circle with its edge included and depth ignored. (0.12, 0.16) lies exactly on
    // it, as 0.0144 + 0.0256 = 0.04 = 0.2 squared. (0.15, 0.15) is about 0.212 away and misses,
    // although both coordinates are below 0.2, so a square test would be wrong.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, true},    {{0.2f, 0.0f, 0.0f}, true},   {{0.0f, -0.2f, 5.0f}, true},
        {{0.12f, 0.16f, 0.0f}, true},  {{0.21f, 0.0f, 0.0f}, false}, {{0.15f, 0.15f, 0.0f}, false},
        {{0.0f, 0.2001f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hc->IsWithinBubble(c.target), c.covered) << c.target.x << "," << c.target.y;
        // With a single bubble placed, the controller's answer and the bubble's own must agree.
        EXPECT_EQ(b->IsWithinBoundingBox(c.target), c.covered);
    }
    hc->RemoveBubble(b);
    EXPECT_FALSE(hc->IsWithinBubble({0, 0, 0}));
}

// ---- sounds ----------------------------------------------------------------------------------

TEST_F(HairControllerTest, EachToolStartsItsLoopAtItsVolume) {
    Make();
    struct Row {
        Tool tool;
        bool hasLoop;
        EAudio sound;
        float volume;
    };
    // Several tools share a sound and differ at most in volume: HairGelAndColor plays at 0.4 for
    // HairGenerator and 0.5 for HairColor. The drier has no loop here because its sound starts
    // through playHairDrierSound, which also looks at the position. Sound and volume are read only
    // for rows with a loop.
    const std::vector<Row> rows = {
        {Tool::Shampoo, true, EAudio::Shampoo, 1.0f},
        {Tool::Towel, true, EAudio::Towel, 1.0f},
        {Tool::Scissor, true, EAudio::Scissor, 1.0f},
        {Tool::Comb, true, EAudio::Towel, 1.0f},
        {Tool::HairGenerator, true, EAudio::HairGelAndColor, 0.4f},
        {Tool::Trimmer, true, EAudio::HairDrier, 0.6f},
        {Tool::HairStraightner, true, EAudio::HairStraightener, 1.0f},
        {Tool::HairCurler, true, EAudio::HairStraightener, 1.0f},
        {Tool::ExtraHairCurler, true, EAudio::HairStraightener, 1.0f},
        {Tool::BraidHair, true, EAudio::HairStraightener, 1.0f},
        {Tool::HairColor, true, EAudio::HairGelAndColor, 0.5f},
        {Tool::HairDrier, false, EAudio::Background, 0},
        {Tool::None, false, EAudio::Background, 0},
        {Tool::Lipstick, false, EAudio::Background, 0},
        {Tool::Shower, false, EAudio::Background, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(HairController::ToolName(r.tool)));
        hc->SetCurrentTool(r.tool);
        hc->PlayAudio();
        // The flag marks that the stroke has been handled, not that something is audible, so it is
        // set for tools without a loop too.
        EXPECT_TRUE(hc->isSoundStart);
        // Kept as a plain pointer because StopAudio empties the controller's reference, and the
        // player is still inspected afterwards.
        AudioPlayer* p = hc->audioSource.get();
        if (r.hasLoop) {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Plays(p, r.sound));
            EXPECT_FLOAT_EQ(p->m_AudioPlayerData.volume, r.volume);
            EXPECT_TRUE(p->m_AudioPlayerData.loop);
            ASSERT_NE(p->audioSource(), nullptr);
            EXPECT_TRUE(p->audioSource()->isPlaying());
        } else {
            EXPECT_EQ(p, nullptr);
        }
        hc->StopAudio();
        EXPECT_FALSE(hc->isSoundStart);
        EXPECT_FALSE(hc->audioSource);
        if (p) {
            EXPECT_FALSE(p->gameObject().activeSelf());
        }
    }
}

TEST_F(HairControllerTest, TheLoopStartsOncePerStrokeAndStopsOnStopAudio) {
    Make();
    hc->SetCurrentTool(Tool::Comb);
    hc->PlayAudio();
    AudioPlayer* first = hc->audioSource.get();
    ASSERT_NE(first, nullptr);
    hc->PlayAudio();
    hc->PlayAudio();
    EXPECT_EQ(hc->audioSource.get(), first);
    int playing = 0;
    // Counts the players with this sound under the audio manager. This catches a second loop that
    // was started while the controller's reference still named the first.
    for (AudioPlayer* p : audio->gameObject().GetComponentsInChildren<AudioPlayer>()) playing += Plays(p, EAudio::Towel);
    EXPECT_EQ(playing, 1);

    hc->StopAudio();
    EXPECT_FALSE(first->gameObject().activeSelf());
    ASSERT_FALSE(audio->audioPlayersPool.empty());
    // The stopped player goes back to the end of the manager's pool, ready for reuse, and is not
    // destroyed.
    EXPECT_EQ(audio->audioPlayersPool.back().get(), first);

    // The next stroke starts a loop again.
    hc->PlayAudio();
    EXPECT_TRUE(hc->audioSource);
    hc->StopAudio();
}

TEST_F(HairControllerTest, AMutedLoopStillCountsAsStartedForTheStroke) {
    Make();
    engine::Destroy(&audio->gameObject());
    h->Step();
    // The rest has meaning only without a manager, so the test ends here if one is still set.
    ASSERT_EQ(AudioManager::Instance, nullptr);
    hc->SetCurrentTool(Tool::Scissor);
    hc->PlayAudio();
    EXPECT_TRUE(hc->isSoundStart);
    EXPECT_FALSE(hc->audioSource);
    hc->StopAudio();
    EXPECT_FALSE(hc->isSoundStart);
}

TEST_F(HairControllerTest, DrierPressOutsideTheDryingAreaStartsNoSoundUntilTheNextPressInside) {
    Make();
    hc->SetCurrentTool(Tool::HairDrier);
    h->PressWorld({0.0f, -2.0f});
    h->Step();
    EXPECT_FALSE(hc->isSoundStart);
    // The finger slides into the area without lifting. The area is tested at the press, so
    // entering it later in the same stroke starts nothing.
    h->MoveWorld({0.0f, 2.0f});
    h->Step(5);
    EXPECT_FALSE(hc->isSoundStart);
    h->Release();
    h->Step();

    h->PressWorld({0.0f, 2.0f});
    h->Step();
    EXPECT_TRUE(hc->isSoundStart);
    EXPECT_TRUE(Plays(hc->audioSource.get(), EAudio::HairDrier));
    EXPECT_FLOAT_EQ(hc->audioSource->m_AudioPlayerData.volume, 1.0f);
    AudioPlayer* loop = hc->audioSource.get();
    // A second press in the same stroke state starts nothing new.
    hc->playHairDrierSound({0.0f, 1.0f, 0.0f});
    // The running stroke blocks a second start, although the point passed in lies inside the area.
    EXPECT_EQ(hc->audioSource.get(), loop);
}

TEST_F(HairControllerTest, DrierSoundNeedsTheDrierAndTheOpenDryingBox) {
    Make();
    struct Case {
        engine::Vec3 p;
        bool inside;
    };
    // The box is open: x lies between -4 and 4 and y between -0.5 and 4.8, with the edges
    // themselves outside. So 3.99 passes and 4.0 does not.
    const std::vector<Case> cases = {
        {{0.0f, 2.0f, 0.0f}, true},    {{3.99f, 4.79f, 0.0f}, true}, {{-3.99f, -0.49f, 0.0f}, true},
        {{4.0f, 2.0f, 0.0f}, false},   {{-4.0f, 2.0f, 0.0f}, false}, {{0.0f, -0.5f, 0.0f}, false},
        {{0.0f, 4.8f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HairController::IsInDryingArea(c.p), c.inside) << c.p.x << "," << c.p.y;
        hc->SetCurrentTool(Tool::HairDrier);
        hc->playHairDrierSound(c.p);
        EXPECT_EQ(hc->isSoundStart, c.inside);
        // Clears the started flag, so a case that began a sound cannot make the next one look
        // started.
        hc->StopAudio();
    }
    hc->SetCurrentTool(Tool::Comb);
    // The point is inside the box, so it is the tool alone that keeps the sound off.
    hc->playHairDrierSound({0.0f, 2.0f, 0.0f});
    EXPECT_FALSE(hc->isSoundStart);
}

TEST_F(HairControllerTest, WithNoToolAPressDoesNothing) {
    Make();
    // Set to 33 first because a press this low moves them to 28 when a tool is in hand. An
    // unchanged 33 shows that no tool means no action.
    sunglasses->sortingOrder = 33;
    h->PressWorld({0.0f, -2.0f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 33);
    EXPECT_FALSE(hc->isSoundStart);
}

// ---- sunglasses under the drier --------------------------------------------------------------

TEST_F(HairControllerTest, SunglassesGoInFrontBelowTheEyesAndBehindAboveWhileDrying) {
    Make();
    hc->SetCurrentTool(Tool::HairDrier);
    gm->isHairDrierStart = true;  // the strands switch drying on for a press in the area
    h->PressWorld({0.5f, 1.0f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 33);
    EXPECT_NEAR(hc->lastDrierPos.x, 0.5f, 0.01f);
    EXPECT_NEAR(hc->lastDrierPos.y, 1.0f, 0.01f);
    EXPECT_EQ(hc->lastDrierPos.z, 0.0f);

    h->MoveWorld({0.5f, 3.0f});
    h->Step();
    // The order depends on the drier's height within the box: y = 1 gives 33, in front, and y = 3
    // gives 28, behind.
    EXPECT_EQ(sunglasses->sortingOrder, 28);
    EXPECT_NEAR(hc->lastDrierPos.y, 3.0f, 0.01f);

    h->MoveWorld({0.5f, 1.0f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 33);

    // Above the drying box the order is left alone and the last drier point stays.
    h->MoveWorld({0.5f, 4.9f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 33);
    // The stored point is still the last one inside the box, y = 1, and not the 4.9 where the
    // finger is now.
    EXPECT_NEAR(hc->lastDrierPos.y, 1.0f, 0.01f);
}

TEST_F(HairControllerTest, WithoutDryingTheSunglassesOnlyGoBehind) {
    Make();
    hc->SetCurrentTool(Tool::HairDrier);
    h->PressWorld({0.0f, 1.0f});
    h->Step(3);
    // The same height gives 33 while drying is on. With it off the result is 28, and the drier
    // point is not recorded either.
    EXPECT_EQ(sunglasses->sortingOrder, 28);
    EXPECT_EQ(hc->lastDrierPos, engine::Vec3(0.0f));
    // Put in front by hand, so the 28 after the move must have been written again and is not left
    // over from the press.
    sunglasses->sortingOrder = 33;
    h->MoveWorld({0.0f, 3.0f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 28);
}

TEST_F(HairControllerTest, OtherToolsLeaveTheSunglassesAloneWhileHeld) {
    Make();
    hc->SetCurrentTool(Tool::Comb);
    gm->isHairDrierStart = true;
    h->PressWorld({0.0f, 1.0f});
    h->Step(3);
    EXPECT_EQ(sunglasses->sortingOrder, 28);
    // A press below the character puts them behind for any tool.
    sunglasses->sortingOrder = 33;
    // The finger is lifted first because the rule for low points is tied to a new press, not to a
    // move.
    h->Release();
    h->Step();
    h->PressWorld({0.0f, -2.0f});
    h->Step();
    EXPECT_EQ(sunglasses->sortingOrder, 28);
}

TEST_F(HairControllerTest, ReleaseStoresTheSunglassesOrderOnlyWhenTheyWereChanged) {
    Make();
    hc->SetCurrentTool(Tool::HairDrier);
    gm->isHairDrierStart = true;

    // With the flag off, the release leaves the record at 28 even though the drier has just put
    // the live renderer at 33. The live and the saved order can differ.
    record().isSunglassIdUpdate = false;
    record().sunglassSortingOrder = 28;
    h->PressWorld({0.0f, 1.0f});
    h->Step();
    h->Release();
    h->Step();
    EXPECT_EQ(record().sunglassSortingOrder, 28);

    record().isSunglassIdUpdate = true;
    h->PressWorld({0.0f, 1.0f});
    h->Step();
    h->Release();
    h->Step();
    EXPECT_EQ(record().sunglassSortingOrder, 33);

    h->PressWorld({0.0f, 3.0f});
    h->Step();
    h->Release();
    h->Step();
    // With the flag still on, a second stroke higher up overwrites the saved 33, so the record
    // follows the latest stroke.
    EXPECT_EQ(record().sunglassSortingOrder, 28);
}

}  // namespace
}  // namespace tresselle::testing
