/*
 * Drives two pieces of the menu screens frame by frame through a scene harness: the random
 * reactions of a preview character, and the three-digit gate that guards an action. The reaction
 * tests read the drawn name from the handler's optional state and follow the animator until that
 * state empties. The gate tests share a fixture that counts how often the guarded action ran, so a
 * pass, a refusal and a dropped action can be told apart by that count and the gate's active flag.
 * Time moves only through the harness, so the waits are simulated seconds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "game/character/character_anim_handler.h"
#include "game/character/character_animation_state.h"
#include "game/content/character_content.h"
#include "game/screens/base_system_back_button_handeler.h"
#include "game/screens/grown_ups_gate.h"
#include "game/scenes/ui_parts.h"
#include "engine/ui/rect_transform.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::testing::SceneHarness;

// The content must be registered before the load, because the loaded template is dereferenced
// straight away.
engine::SceneObject* BuildPreview(SceneHarness& h) {
    RegisterCharacterContent();
    engine::SceneObject* root = nullptr;
    h.Build([&] { root = engine::Instantiate(*engine::Resources::Load<engine::Template>("MainMenuCharacter/0")); });
    return root;
}

TEST(CharacterReactions, EachEnablingPlaysOneReactionToItsEndAndBackToIdle) {
    SceneHarness h;
    engine::SceneObject* root = BuildPreview(h);
    auto* handler = root->GetComponentInChildren<CharacterAnimHandler>();
    ASSERT_NE(handler, nullptr);
    auto* animator = handler->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto& names = CharacterAnimationStateNames();
    const std::set<std::string> known(names.begin(), names.end());
    std::map<std::string, int> drawn;
    for (int run = 0; run < 10; ++run) {
        // Run 0 uses the enabling that came with instantiation. Later runs switch the object off
        // and on to get a fresh draw.
        if (run > 0) {
            handler->gameObject().SetActive(false);
            handler->gameObject().SetActive(true);
        }
        // The drawn name is read after one frame has run, not straight after the enabling.
        h.Step();
        ASSERT_TRUE(handler->lastAnimationState);
        const std::string name = *handler->lastAnimationState;
        EXPECT_TRUE(known.count(name)) << name;
        ++drawn[name];
        // Every reaction of character 0 is a real clip: the controller leaves idle for it.
        EXPECT_TRUE(h.StepUntil([&] { return animator->IsInState(name); }, 1.0)) << name;
        // An empty lastAnimationState marks the end of a reaction, so the next enabling draws
        // again instead of replaying.
        EXPECT_TRUE(h.StepUntil([&] { return !handler->lastAnimationState.has_value(); }, 6.0)) << name;
        EXPECT_TRUE(animator->IsInState(CharacterAnimHandler::idle1));
    }
    // Still ten names after ten draws, so drawing does not use up the list.
    EXPECT_EQ(handler->animationState.size(), 10u);
    // Ten independent draws of ten names: seeded, so this is one fixed sequence, and it is
    // not one name over and over.
    EXPECT_GT(drawn.size(), 3u);
}

TEST(CharacterReactions, APlayCutShortIsPlayedAgainAtTheNextEnabling) {
    SceneHarness h;
    engine::SceneObject* root = BuildPreview(h);
    auto* handler = root->GetComponentInChildren<CharacterAnimHandler>();
    h.Step(3);
    ASSERT_TRUE(handler->lastAnimationState);
    const std::string first = *handler->lastAnimationState;
    // After three frames the reaction is still recorded as running. Switching off keeps that
    // record, and the next enabling plays the recorded name again.
    handler->gameObject().SetActive(false);
    handler->gameObject().SetActive(true);
    h.Step();
    ASSERT_TRUE(handler->lastAnimationState);
    EXPECT_EQ(*handler->lastAnimationState, first);
}

TEST(CharacterReactions, EveryCharacterControllerKnowsAllTenTriggers) {
    SceneHarness h;
    RegisterCharacterContent();
    for (int id = 0; id < 4; ++id) {
        auto tmpl = engine::Resources::Load<engine::Template>("MainMenuCharacter/" + std::to_string(id));
        // An id without a template is passed over, so this checks the characters that are present.
        if (!tmpl) continue;
        SCOPED_TRACE(id);
        engine::SceneObject* root = nullptr;
        h.Build([&] { root = engine::Instantiate(*tmpl); });
        auto* animator = root->GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(animator->controller);
        for (const std::string& name : CharacterAnimationStateNames()) {
            // No frame runs between Play and the check, so the state must change at once. An
            // unknown name would leave the previous state showing.
            animator->Play(name);
            EXPECT_EQ(animator->GetCurrentStateName(), name);
        }
        engine::Destroy(root);
        h.Step();
    }
}

// Holds one gate per test. The action passed to Ask only bumps the counter, so passes tells
// exactly how often the gate let it through.
class GateTest : public ::testing::Test {
protected:
    SceneHarness h;
    GrownUpsGate* gate = nullptr;
    int passes = 0;

    void SetUp() override {
        h.Build([&] { gate = BuildGrownUpsGate()->GetComponent<GrownUpsGate>(); });
        ASSERT_NE(gate, nullptr);
    }
    void Ask() {
        gate->Ask([this] { ++passes; });
        h.Step();
    }
    // Digits go in one click at a time from left to right, and the third one completes the answer.
    void Type(int a, int b, int c) {
        for (int d : {a, b, c}) gate->OnDigitButtonClick(d);
    }
    bool Open() const { return gate->gameObject().activeSelf(); }
};

TEST_F(GateTest, TheSpelledOutDigitsPassOnce) {
    Ask();
    // This is a copy of the digits, so it still holds the old answer after the gate has moved on.
    const auto c = gate->challenge();
    EXPECT_EQ(GrownUpsGate::Spell({4, 1, 7}), "four, one, seven");
    Type(c[0], c[1], c[2]);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(Open());
    // A pass is spent: typing more on a closed gate opens nothing.
    Type(c[0], c[1], c[2]);
    EXPECT_EQ(passes, 1);
}

TEST_F(GateTest, WrongAnswersGetNewChallengesAndTheThirdClosesTheGate) {
    Ask();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const auto c = gate->challenge();
        // Adding one modulo ten gives a different digit that still exists on the keypad: 4 becomes
        // 5 and 9 becomes 0.
        Type((c[0] + 1) % 10, c[1], c[2]);
        EXPECT_EQ(passes, 0);
        EXPECT_EQ(Open(), attempt < 3) << attempt;
    }
    // Closing by hand or by the back key drops the action too.
    Ask();
    gate->OnCloseButtonClick();
    Ask();
    gate->gameObject().SetActive(false);
    Ask();
    const auto c = gate->challenge();
    // One right digit, then a hide and show, then the other two right digits. Together they would
    // be the answer, but neither the half-typed entry nor the action outlives the hiding.
    gate->OnDigitButtonClick(c[0]);
    gate->gameObject().SetActive(false);
    gate->gameObject().SetActive(true);
    gate->OnDigitButtonClick(c[1]);
    gate->OnDigitButtonClick(c[2]);
    EXPECT_EQ(passes, 0);
}

TEST_F(GateTest, EachOpeningBringsANewChallenge) {
    std::set<std::array<int, GrownUpsGate::kDigits>> seen;
    for (int i = 0; i < 6; ++i) {
        Ask();
        seen.insert(gate->challenge());
        gate->OnCloseButtonClick();
    }
    // At least five different challenges out of six openings, which leaves room for one chance
    // repeat.
    EXPECT_GT(seen.size(), 4u);
}


// A wrong answer shakes the keypad; closing the gate in the middle of the shake, in any of the
// three ways, must not leave the keypad where the shake had it for the next opening.
TEST_F(GateTest, FastClosesAfterAWrongAnswerLeaveTheKeypadInPlace) {
    // The popup starts hidden, so seeing it active would mean that a back press went past the gate
    // to the home screen.
    engine::SceneObject* quit = nullptr;
    h.Build([&] {
        quit = engine::World::Get().Create("Quit");
        quit->SetActive(false);
        engine::World::Get().Create("Back")->AddComponent<HomeScreenSystemBackButtonHandeler>()->quitGamePop = quit;
    });
    // The middle of two opposite corners is the centre: (10, 20) and (30, 60) give (20, 40).
    const auto digitOneAt = [] {
        const auto c = engine::World::Get().Find("Digit1")->GetComponent<engine::RectTransform>()->GetScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    };
    // Reads the current challenge on every call, so it stays wrong when called twice in a row.
    const auto wrong = [this] {
        const auto c = gate->challenge();
        Type((c[0] + 1) % 10, c[1], c[2]);
    };
    Ask();
    // The resting place is measured after a second, once the opening has settled.
    h.Advance(1);
    const engine::Vec2 home = digitOneAt();
    gate->OnCloseButtonClick();
    h.Step();

    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // The loop gives one wrong answer before closing, so the last way needs just two more to reach
    // the third.
    const Way ways[] = {
        {"close button", [this] { gate->OnCloseButtonClick(); }},
        {"back key", [this] { h.PressBack(); }},
        {"third wrong answer", [&] { wrong(); wrong(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Thirty rounds let a small shift left by one close add up past the half-pixel tolerance
        // below.
        for (int i = 0; i < 30; ++i) {
            Ask();
            wrong();
            h.Step(2);  // well within the shake
            way.close();
            h.Step();
            ASSERT_FALSE(Open()) << i;
            ASSERT_FALSE(quit->activeSelf()) << "the back key closed the gate, not the game";
        }
        Ask();
        h.Advance(1);
        const engine::Vec2 at = digitOneAt();
        EXPECT_NEAR(at.x, home.x, 0.5f);
        EXPECT_NEAR(at.y, home.y, 0.5f);
        gate->OnCloseButtonClick();
        h.Step();
    }
}

}  // namespace
}  // namespace tresselle
