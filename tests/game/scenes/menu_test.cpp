/*
 * Plays through the main menu as a user would: the first-launch welcome, choosing a character with
 * and without a save, the back key, and pop-ups that open and close. Each test makes its own
 * harness and calls StartToMenu(), then taps buttons by the action bound to them and steps frames
 * until fades are over. What counts is the active scene, which named screens are active, and
 * static state such as GameManager::gameLoadTimes. That state outlives a harness, so tests with
 * several launches reset it by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/core/file_handler.h"
#include "game/core/game_manager.h"
#include "game/screens/ui_character_selection.h"
#include "game/screens/ui_welcome.h"
#include "screens_fixture.h"

namespace tresselle::testing {
namespace {

using engine::testing::HarnessOptions;
using engine::testing::SceneHarness;

using MenuTest = ScreensTest;

// Two harnesses in a row stand for two launches of the game on the same data folder.
TEST_F(MenuTest, FirstLaunchShowsTheWelcomeOnceAndWritesTheKey) {
    std::string dir;
    {
        SceneHarness h;
        // The folder has to outlive this harness, because the second launch reads the preferences
        // saved in it.
        h.KeepDataDir();
        dir = h.dataDir();
        EXPECT_FALSE(engine::Preferences::HasKey("welcome"));
        StartToMenu(h);
        EXPECT_TRUE(Active("WelcomePopUp"));
        EXPECT_EQ(engine::Preferences::GetInt("welcome"), 1);
        EXPECT_EQ(GameManager::gameLoadTimes, 1);
    }
    // A real restart would begin with this static at zero, but both launches here share one
    // process.
    GameManager::gameLoadTimes = 0;
    HarnessOptions again;
    again.reuseDataDir = dir;
    SceneHarness h(again);
    StartToMenu(h);
    EXPECT_FALSE(Active("WelcomePopUp"));
    EXPECT_TRUE(Active("CharacterSelection"));
}

TEST_F(MenuTest, SubmitIsPressableExactlyWhileAnAgeIsChosen) {
    SceneHarness h;
    StartToMenu(h);
    auto* welcome = engine::World::Get().FindObjectOfType<UiWelcome>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->submitButton);
    EXPECT_FALSE(welcome->submitButton->interactable);
    // Tap age "5" on, then off again: the only chosen age switched off disables submit.
    auto* five = engine::World::Get().Find("Age5");
    ASSERT_NE(five, nullptr);
    // Press and release fall in separate frames, so the toggle sees a complete tap.
    const auto tap = [&] {
        const auto c = five->GetComponent<engine::RectTransform>()->GetScreenCorners();
        h.PressScreen((c[0] + c[2]) * 0.5f);
        h.Step();
        h.Release();
        h.Step();
    };
    tap();
    EXPECT_TRUE(welcome->submitButton->interactable);
    tap();
    EXPECT_FALSE(welcome->submitButton->interactable);
    // The third tap leaves age 5 chosen again, which the submit button needs before it can be
    // pressed.
    tap();
    ASSERT_TRUE(TapAction(h, "UiWelcome.OnAgeSubmitButtonClick()"));
    h.Step(2);
    EXPECT_FALSE(Active("WelcomePopUp"));
}

TEST_F(MenuTest, ChoosingACharacterWithoutASaveOpensTheSalonWithHerBuiltInRecord) {
    SceneHarness h;
    StartToMenu(h);
    // Hidden directly, without submitting an age, to clear the way to the menu underneath.
    engine::World::Get().Find("WelcomePopUp")->SetActive(false);
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnPlayButtonClick(0)"));
    EXPECT_TRUE(FadeScreen::IsBusy());
    // The scene changes while the fade is still running, so reaching the salon and the end of the
    // fade are awaited separately.
    ASSERT_TRUE(h.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kGameplayScene; }, 3.0));
    ASSERT_TRUE(WaitForFades(h));
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_TRUE(GameManager::instance->characterDataUsedFromResources());
    EXPECT_EQ(GameManager::instance->selectedCharacterID, 0);
    ASSERT_NE(FadeScreen::_Instance, nullptr);
    // When the fade is over its object must switch itself off.
    EXPECT_FALSE(FadeScreen::_Instance->gameObject().activeSelf());
}

TEST_F(MenuTest, ASavedLookOpensTheResumeScreenAndAForeignSaveIsNotShown) {
    struct Case {
        const char* name;
        bool foreign;
    };
    for (const Case c : {Case{"saved look", false}, Case{"another character's file", true}}) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case, so the first case's save cannot reach the second.
        SceneHarness h;
        StartToMenu(h);
        engine::World::Get().Find("WelcomePopUp")->SetActive(false);
        auto builtIn = engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_0");
        ASSERT_TRUE(builtIn);
        // A copy, so the changes below go into the save and leave the built-in record as it was.
        CharacterData saved = builtIn->characterData;
        saved.isCharacterDataUpdate = true;
        // A save with half of the hair entries no longer matches the built-in record of character
        // 0, and that is how it passes for someone else's.
        if (c.foreign) saved.hairDatas.resize(saved.hairDatas.size() / 2);
        // Saved under the character's id as text, and before the play button is tapped.
        ASSERT_TRUE(FileHandler::SaveData("0", saved));
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnPlayButtonClick(0)"));
        ASSERT_TRUE(WaitForFades(h));
        if (c.foreign) {
            EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kGameplayScene);
            // The mismatched save is passed over without a resume screen, and the salon opens with
            // the built-in record.
            EXPECT_TRUE(GameManager::instance->characterDataUsedFromResources());
        } else {
            EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kMenuScene);
            EXPECT_TRUE(Active("ResumeCanvas"));
            EXPECT_FALSE(Active("CharacterSelection"));
        }
        // The loaded record and the static counter would otherwise last into the next case.
        engine::Resources::Unload("CharacterData/Character_0");
        GameManager::gameLoadTimes = 0;
    }
}

TEST_F(MenuTest, BackKeyClosesTheNewestPopUpThenAsksToQuit) {
    SceneHarness h;
    StartToMenu(h);
    engine::World::Get().Find("WelcomePopUp")->SetActive(false);
    h.Step();
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
    // The settings pop-up covers the menu's exit button, so the exit pop-up opens from code.
    engine::World::Get().FindObjectOfType<UiCharacterSelection>()->OnExitButtonClick();
    h.Step();
    EXPECT_TRUE(Active("SettingsCanvas"));
    EXPECT_TRUE(Active("ExitPopUp"));
    // The exit pop-up opened last, so it closes first and the settings stay. The next press closes
    // the settings, and a press with nothing open brings the exit question.
    h.PressBack();
    h.Step();
    EXPECT_FALSE(Active("ExitPopUp"));
    EXPECT_TRUE(Active("SettingsCanvas"));
    h.PressBack();
    h.Step();
    EXPECT_FALSE(Active("SettingsCanvas"));
    h.PressBack();
    h.Step();
    EXPECT_TRUE(Active("ExitPopUp"));
}

TEST_F(MenuTest, BackKeyDuringTheFadeStartsNothing) {
    SceneHarness h;
    StartToMenu(h);
    engine::World::Get().Find("WelcomePopUp")->SetActive(false);
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnPlayButtonClick(0)"));
    // Several presses in consecutive frames while the fade to the salon runs; none may open the
    // exit pop-up.
    for (int i = 0; i < 5; ++i) {
        h.PressBack();
        h.Step();
    }
    EXPECT_FALSE(Active("ExitPopUp"));
    ASSERT_TRUE(WaitForFades(h));
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kGameplayScene);
    // In the salon the back key goes home through the fade, and only once however often it is pressed.
    int loads = 0;
    // Subscribed after the salon has loaded, so the counter sees just the trip home.
    const auto id = engine::SceneManager::sceneLoaded().Subscribe([&](int) { ++loads; });
    h.PressBack();
    h.Step();
    // This press lands in the fade that the first one started and must not ask for a second load.
    h.PressBack();
    h.Step();
    ASSERT_TRUE(WaitForFades(h));
    // The callback refers to the local counter, so it has to be gone before the test returns.
    engine::SceneManager::sceneLoaded().Unsubscribe(id);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kMenuScene);
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace tresselle::testing

namespace tresselle::testing {
namespace {

TEST_F(MenuTest, APopUpClosedWhileItGrowsOpensWholeNextTime) {
    SceneHarness h;
    StartToMenu(h);
    engine::World::Get().Find("WelcomePopUp")->SetActive(false);
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
    // The pop-up's children: the dimmed backdrop, then the panel that grows in.
    engine::SceneObject* panel = &engine::World::Get().Find("SettingsCanvas")->transform().GetChild(1)->gameObject();
    ASSERT_EQ(panel->name(), "Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(panel->transform().localScale().x, 1.0f);  // still growing
    h.PressBack();
    h.Step();
    EXPECT_FALSE(Active("SettingsCanvas"));
    // Closing halfway through must put the scale back to full size at once, even though the panel
    // is hidden.
    EXPECT_EQ(panel->transform().localScale().x, 1.0f);
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
    // Enough time for the growth to finish after reopening.
    h.Advance(0.5);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_TRUE(Active("SettingsCanvas"));
}

}  // namespace
}  // namespace tresselle::testing
