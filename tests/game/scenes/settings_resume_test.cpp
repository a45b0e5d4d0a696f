/*
 * Drives the real game scenes headless through the settings switches, the gate in front of
 * outgoing links, the resume screen with its two previews, and the note shown after a picture is
 * shared. A test makes a SceneHarness, runs from the loading scene to the menu with StartToMenu,
 * hides the welcome pop-up before tapping, and then presses the middle of whatever control is
 * bound to a named action. Results are read back from live objects, the preferences store and the
 * save file. GameManager::gameLoadTimes is static and outlives a harness, so the settings tests
 * that start the game twice set it back to 0 between runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/external_link.h"
#include "engine/platform/files.h"
#include "engine/platform/share_sheet.h"
#include "engine/ui/label.h"
#include "engine/render/sprite_renderer.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/audio/audio_manager.h"
#include "game/audio/back_ground_music.h"
#include "game/character/resume_character_controller.h"
#include "game/character/resume_character_hair.h"
#include "game/character/ui_resume.h"
#include "game/core/file_handler.h"
#include "game/core/game_manager.h"
#include "game/screens/ui_character_selection.h"
#include "game/screens/share_confirmation.h"
#include "game/screens/ui_settings.h"
#include "screens_fixture.h"

namespace tresselle::testing {
namespace {

using engine::testing::HarnessOptions;
using engine::testing::SceneHarness;

using SettingsTest = ScreensTest;
using ResumeTest = ScreensTest;

// Hides the pop-up directly instead of tapping it away, and does nothing when there is none. Taps
// go to a screen position, so a pop-up lying over the menu could take a press meant for a control
// beneath it.
void CloseWelcome() {
    if (auto* w = engine::World::Get().Find("WelcomePopUp")) w->SetActive(false);
}

// Looks the source up afresh on each call, because every harness builds its own world and a kept
// pointer would not survive it. Null means that the manager, its music object or the player is
// missing, so callers check for null before they use it.
engine::AudioSource* Music() {
    if (!AudioManager::Instance || !AudioManager::Instance->BgMusic) return nullptr;
    auto& player = AudioManager::Instance->BgMusic->backgroundMusic;
    return player ? player->audioSource() : nullptr;
}

// The stored integer is a mute flag: 0 shows the switch on, and any other integer shows it off and
// is rewritten as 1. For example, 7 gives an off switch and a stored 1. Text is no valid flag, so
// the switch falls back to on.
TEST_F(SettingsTest, SwitchesShowTheStoredValues) {
    struct Case {
        const char* name;
        engine::PreferenceValue stored;
        bool on;
        int storedAfter;  // what the store holds once the settings were built (-1: left as it was)
    };
    const Case cases[] = {
        {"on", 0, true, 0},
        {"off", 1, false, 1},
        {"foreign positive", 7, false, 1},
        {"foreign negative", -3, false, 1},
        {"huge", 2147483647, false, 1},
        {"text", std::string("loud"), true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        // Both keys must be written after the harness has made its fresh store and before the game
        // starts, since the settings take their state from the store while they are built.
        for (const char* key : {"music", "sound"}) {
            if (std::holds_alternative<int>(c.stored))
                engine::Preferences::SetInt(key, std::get<int>(c.stored));
            else
                engine::Preferences::SetString(key, std::get<std::string>(c.stored));
        }
        StartToMenu(h);
        // The pop-up is inactive; it is found through the menu.
        auto* menu = engine::World::Get().FindObjectOfType<UiCharacterSelection>();
        ASSERT_NE(menu, nullptr);
        auto* s = menu->settingsCanvas->GetComponent<UiSettings>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->musicToggle->isOn(), c.on);
        EXPECT_EQ(s->soundToggle->isOn(), c.on);
        EXPECT_EQ(s->musicToggleImage->sprite, c.on ? s->onSprite : s->offSprite);
        EXPECT_EQ(s->soundToggleImage->sprite, c.on ? s->onSprite : s->offSprite);
        // The fallback of -9 matches no expected value, so a key missing from the store fails the
        // check instead of passing for 0. The text case skips this with its -1.
        if (c.storedAfter >= 0) {
            EXPECT_EQ(engine::Preferences::GetInt("music", -9), c.storedAfter);
            EXPECT_EQ(engine::Preferences::GetInt("sound", -9), c.storedAfter);
        }
        // What is heard agrees with what the switch shows.
        EXPECT_EQ(AudioManager::IsMuted(AudioManager::AudioType::Music), !c.on);
        // SetUp runs once for the whole test, not once per case, so the count is cleared here for
        // the next start.
        GameManager::gameLoadTimes = 0;
    }
}

TEST_F(SettingsTest, TheMusicSwitchStopsTheMusicAndALaterRunShowsItOff) {
    std::string dir;
    {
        // The inner scope ends the first run before the second harness opens the same directory.
        // KeepDataDir stops the teardown from deleting it, and the path is copied out because the
        // harness that owns it is about to go.
        SceneHarness h;
        h.KeepDataDir();
        dir = h.dataDir();
        StartToMenu(h);
        CloseWelcome();
        ASSERT_NE(Music(), nullptr);
        EXPECT_TRUE(Music()->isPlaying());
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
        // The tap aims at the control's current screen corners, so the opened settings get 0.4 s,
        // about 24 frames at 1/60 s, before a switch in them is pressed.
        h.Advance(0.4);
        ASSERT_TRUE(TapAction(h, "UiSettings.StopMusic()"));
        // Either outcome counts as silence: no music source at all, or one that is not playing.
        EXPECT_FALSE(Music() && Music()->isPlaying());
        EXPECT_EQ(engine::Preferences::GetInt("music"), 1);
        // Sound goes off and on again, storing 1 and then 0, while music stays at 1. The later run
        // then has to show the two switches in different states, which proves that the keys do not
        // affect each other.
        ASSERT_TRUE(TapAction(h, "UiSettings.StopSound()"));
        EXPECT_EQ(engine::Preferences::GetInt("sound"), 1);
        ASSERT_TRUE(TapAction(h, "UiSettings.StopSound()"));
        EXPECT_EQ(engine::Preferences::GetInt("sound"), 0);
    }
    GameManager::gameLoadTimes = 0;
    HarnessOptions again;
    again.reuseDataDir = dir;
    SceneHarness h(again);
    StartToMenu(h);
    auto* s = engine::World::Get().FindObjectOfType<UiCharacterSelection>()->settingsCanvas->GetComponent<UiSettings>();
    EXPECT_FALSE(s->musicToggle->isOn());
    EXPECT_EQ(s->musicToggleImage->sprite, s->offSprite);
    EXPECT_TRUE(s->soundToggle->isOn());
}

TEST_F(SettingsTest, ReturningFromTheGalleryRestartsTheMusic) {
    SceneHarness h;
    StartToMenu(h);
    CloseWelcome();
    auto* menu = engine::World::Get().FindObjectOfType<UiCharacterSelection>();
    // An empty object takes the place of the gallery panel; the test only needs something the menu
    // can open and the test can close.
    engine::SceneObject* gallery = nullptr;
    h.Build([&] { gallery = engine::World::Get().Create("Gallery"); });
    menu->galleryPanel = gallery;
    ASSERT_NE(Music(), nullptr);
    // Stopped by hand, so that music heard later can only come from a restart.
    Music()->Stop();
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnGalleryButtonClick()"));
    EXPECT_FALSE(Active("CharacterSelection"));
    gallery->SetActive(false);
    // Making the menu active again is the return from the gallery. After a single frame of about
    // 0.017 s the play position must be under 0.1 s, which tells a start from the beginning from a
    // continuation further into the track.
    menu->gameObject().SetActive(true);
    h.Step();
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_LT(Music()->time(), 0.1f);
}

TEST_F(SettingsTest, EveryWayOutWaitsForTheGrownUpsGate) {
    SceneHarness h;
    StartToMenu(h);
    CloseWelcome();
    int opened = 0;
    // Counts the links that would be opened and opens none. The count has to stay 0 through all
    // four ways out, as the gate is closed each time without being passed.
    engine::SetLinkOpenerForTesting([&](const std::string&) {
        ++opened;
        return true;
    });
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.MoreAppsButtonClick()"));
    EXPECT_TRUE(Active("GrownUpsGate"));
    ASSERT_TRUE(TapAction(h, "GrownUpsGate.OnCloseButtonClick()"));
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnSettingsButtonClick()"));
    h.Advance(0.4);
    for (const char* way : {"UiSettings.RateUsButtonClick()", "UiSettings.MoreAppsButtonClick()",
                            "UiSettings.ShareApplication()"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(TapAction(h, way));
        EXPECT_TRUE(Active("GrownUpsGate"));
        // The back key closes the gate first, and the settings stay open under it.
        h.PressBack();
        h.Step();
        EXPECT_FALSE(Active("GrownUpsGate"));
        EXPECT_TRUE(Active("SettingsCanvas"));
        h.Advance(1.0);
    }
    EXPECT_EQ(opened, 0);
    // The opener refers to the local counter, so it must not stay installed once the test returns.
    engine::SetLinkOpenerForTesting(nullptr);
}

// A saved look for character 0: her starting record with the flag set and sunglasses on.
void SaveLook() {
    auto builtIn = engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_0");
    ASSERT_TRUE(builtIn);
    // The edits go to a copy taken before the resource is unloaded, not to the built-in record.
    CharacterData saved = builtIn->characterData;
    engine::Resources::Unload("CharacterData/Character_0");
    saved.isCharacterDataUpdate = true;
    saved.isSunglassIdUpdate = true;
    saved.sunGlassID = 1;
    saved.sunglassSortingOrder = 33;
    saved.hairDatas[0].isRenderEnable = false;
    // The name "0" ties this file to the character that OnPlayButtonClick(0) opens and to the
    // record the restart test loads.
    ASSERT_TRUE(FileHandler::SaveData("0", saved));
}

// Saves the look while the harness is alive, so it lands in that test's data directory, and before
// the play tap, which has to find it to offer the resume screen. The function returns void because
// the ASSERT macros need that.
void OpenResume(SceneHarness& h) {
    StartToMenu(h);
    CloseWelcome();
    SaveLook();
    ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnPlayButtonClick(0)"));
    ASSERT_TRUE(WaitForFades(h));
    ASSERT_TRUE(Active("ResumeCanvas"));
    h.Advance(0.8);
}

TEST_F(ResumeTest, PreviewsShowTheFreshAndTheSavedLook) {
    SceneHarness h;
    OpenResume(h);
    auto* resume = engine::World::Get().FindObjectOfType<UiResume>();
    ASSERT_TRUE(resume->char1);
    ASSERT_TRUE(resume->char2);
    auto* fresh = resume->char1->GetComponent<ResumeCharacterController>();
    auto* saved = resume->char2->GetComponent<ResumeCharacterController>();
    EXPECT_EQ(fresh->characterState, CharacterState::Restart);
    EXPECT_EQ(saved->characterState, CharacterState::Resume);
    ASSERT_NE(saved->sunglassRenderer, nullptr);
    EXPECT_TRUE(saved->sunglassRenderer->gameObject().activeInHierarchy());
    EXPECT_EQ(saved->sunglassRenderer->sortingOrder, 33);
    EXPECT_FALSE(fresh->sunglassRenderer->gameObject().activeInHierarchy());
    // Strand 0 was removed in the saved look only.
    const auto strand0 = [](ResumeCharacterController* c) -> engine::SpriteRenderer* {
        // Strands are matched by hairId, not by their place among the children. A null result
        // means the preview has no strand 0, which the callers check before reading the renderer.
        for (auto* hair : c->gameObject().GetComponentsInChildren<ResumeCharacterHair>())
            if (hair->hairId == 0) return hair->thisRenderer;
        return nullptr;
    };
    ASSERT_NE(strand0(fresh), nullptr);
    ASSERT_NE(strand0(saved), nullptr);
    EXPECT_TRUE(strand0(fresh)->enabled());
    EXPECT_FALSE(strand0(saved)->enabled());
}

TEST_F(ResumeTest, RestartSavesAtOnceWithTheFlagCleared) {
    SceneHarness h;
    OpenResume(h);
    ASSERT_TRUE(TapAction(h, "UiResume.RestartCharacterButtonClick()"));
    // On disk before the salon has even loaded.
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kMenuScene);
    auto onDisk = FileHandler::LoadData<CharacterData>("0");
    ASSERT_TRUE(onDisk);
    EXPECT_FALSE(onDisk->isCharacterDataUpdate);
    // The sunglasses flag from SaveLook is still set, so restarting clears the one flag and does
    // not replace the whole record on disk.
    EXPECT_TRUE(onDisk->isSunglassIdUpdate);
    ASSERT_TRUE(WaitForFades(h));
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kGameplayScene);
}

// The screen's back button and the back key leave it the same way: back to the characters, not
// to the question whether to quit, which only a further press asks.
TEST_F(ResumeTest, ExitAndTheBackKeyGoBackToTheMenuAndEachOpeningMakesFreshPreviews) {
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "exit button");
        SceneHarness h;
        OpenResume(h);
        EXPECT_EQ(GameManager::gameLoadTimes, 1);
        EXPECT_EQ(engine::World::Get().FindObjectsOfType<UiResume>().size(), 1u);
        if (backKey)
            h.PressBack();
        else
            ASSERT_TRUE(TapAction(h, "UiResume.OnExitButtonClick()"));
        h.Step();
        EXPECT_EQ(GameManager::gameLoadTimes, 0);
        EXPECT_TRUE(Active("CharacterSelection"));
        EXPECT_FALSE(Active("ResumeCanvas"));
        EXPECT_FALSE(Active("ExitPopUp"));
        // Counts only controllers whose parent object has "Parent" in its name; those without a
        // parent are left out. Leaving the screen must bring this to 0 and reopening to exactly 2,
        // so 4 would mean that old previews had piled up.
        const auto previews = [] {
            int n = 0;
            for (auto* c : engine::World::Get().FindObjectsOfType<ResumeCharacterController>())
                if (c->gameObject().transform().parent() &&
                    c->gameObject().transform().parent()->gameObject().name().find("Parent") != std::string::npos)
                    ++n;
            return n;
        };
        EXPECT_EQ(previews(), 0);
        ASSERT_TRUE(TapAction(h, "UiCharacterSelection.OnPlayButtonClick(0)"));
        ASSERT_TRUE(WaitForFades(h));
        h.Step();
        EXPECT_EQ(previews(), 2);
        // The exit button run ends here; the question whether to quit is only reached by the back
        // key.
        if (!backKey) continue;
        // Out again by the key, then the key on the menu itself asks to quit.
        h.PressBack();
        h.Step();
        ASSERT_TRUE(Active("CharacterSelection"));
        h.PressBack();
        h.Step();
        EXPECT_TRUE(Active("ExitPopUp"));
        EXPECT_FALSE(Active("ResumeCanvas"));
    }
}

}  // namespace
}  // namespace tresselle::testing

namespace tresselle::testing {
namespace {

TEST_F(SettingsTest, ASavedPictureIsAnnouncedWithItsName) {
    SceneHarness h;
    StartToMenu(h);
    CloseWelcome();
    // Destination and clipboard are both replaced before sharing, so the picture goes below the
    // harness's own data directory and the system clipboard is not touched.
    engine::ShareSheet::SetDestinationForTesting(h.dataDir() + "/Pictures/Tresselle");
    engine::ShareSheet::SetClipboardForTesting([](const std::string&) { return true; });
    ASSERT_TRUE(engine::WriteFileAtomic(h.dataDir() + "/ShareablePicture.png", std::string("png")));
    ASSERT_NE(ShareConfirmation::instance, nullptr);
    EXPECT_FALSE(ShareConfirmation::instance->note->activeSelf());
    engine::ShareSheet::Share({"s", "t", "", h.dataDir() + "/ShareablePicture.png"}, nullptr);
    // No frame is stepped after Share, so the note has to appear within the call itself. By 3.5 s
    // of game time later it must have hidden itself.
    EXPECT_TRUE(ShareConfirmation::instance->note->activeSelf());
    EXPECT_NE(ShareConfirmation::instance->message->text.find("ShareablePicture.png"), std::string::npos);
    h.Advance(3.5);
    EXPECT_FALSE(ShareConfirmation::instance->note->activeSelf());
    engine::ShareSheet::SetDestinationForTesting("");
    engine::ShareSheet::SetClipboardForTesting(nullptr);
}

}  // namespace
}  // namespace tresselle::testing
