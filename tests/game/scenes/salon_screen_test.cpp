// The salon's screen as the child meets it: the real gameplay scene with character 0, the tool
// bar tapped through the user interface, the item lists, the pager and the swipe area.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/character/character_controller.h"
#include "game/character/item_button_picture.h"
#include "game/character/props_event.h"
#include "game/character/props_item_click_event_handler.h"
#include "game/character/ui_gameplay.h"
#include "game/core/character_data.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/horizontal_scroll_snap_new.h"
#include "game/screens/swipe_handler.h"
#include "game/tools/flexible_color_picker.h"
#include "game/tools/hair_controller.h"
#include "game/tools/shower.h"
#include "game/tools/tool_effects.h"
#include "game/tools/tool_in_hand.h"
#include "game/hair/hair.h"
#include "screens_fixture.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using Tool = HairController::Tool;
using engine::Vec3;
using engine::World;

// Starts the real gameplay scene afresh for each test and keeps pointers to the four objects that
// the tests drive. Tests act either through Tap, which goes through the laid-out interface, or by
// calling a handler directly when the timing or the page shown would get in the way. The tool in
// hand is read back from HairController.
class SalonScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the managers must exist before a record can be loaded into
        // GameManager, and the record must be current before the scene that shows the character is
        // loaded.
        RegisterGameScenes();
        h.Build([] { CreatePersistentManagers(); });
        ASSERT_TRUE(GameManager::instance->LoadCharacterRecord(0));
        h.LoadScene(kGameplayScene);
        ui = World::Get().FindObjectOfType<UiGameplay>();
        items = World::Get().FindObjectOfType<PropsItemClickEventHandler>();
        pager = World::Get().FindObjectOfType<HorizontalScrollSnapNew>();
        swipe = World::Get().FindObjectOfType<SwipeHandler>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(ui && items && pager && swipe && HairController::instance);
        // The character walks in and the swipe area wakes up.
        h.Advance(2.5);
        // The page tests rely on this flag: the wait above has to be long enough for page changes
        // to be accepted.
        ASSERT_TRUE(GameManager::instance->isPageChangeReady);
    }

    Tool tool() const { return HairController::instance->currentTool(); }
    // The index is one of the UiGameplay prop constants and is not range checked. The animator's
    // enabled flag is what the tests read as "this prop is in use".
    engine::Animator* prop(int i) const { return ui->propsAnimator[static_cast<std::size_t>(i)]; }
    // Reads the list's own flag, not that of its parents, so a list counts as open even when its
    // page is off screen.
    bool listOpen(int i) const { return ui->itemScrollView[static_cast<std::size_t>(i)]->activeSelf(); }
    // Returns a reference to the live record, so a test that wants the earlier state must take a
    // snapshot before it acts.
    CharacterData& record() const { return GameManager::instance->currentCharacterData()->characterData; }
    CharacterController& character() const { return *GameManager::instance->characterController; }

    // Taps the control bound to `action` at the centre of its rectangle, as a finger would.
    void Tap(const std::string& action) {
        h.Step();  // a list opened in the last frame is laid out in this one
        for (engine::BoundAction* b : World::Get().FindObjectsOfType<engine::BoundAction>()) {
            // Controls that are hidden with their list or page are skipped, since a finger could
            // not reach them. The first visible match is tapped.
            if (b->action != action || !b->gameObject().activeInHierarchy()) continue;
            const auto c = b->GetComponent<engine::RectTransform>()->GetScreenCorners();
            // Press and release fall in separate frames, so the interface sees a finger go down
            // and then come up. Both steps are needed before the click's effects can be checked.
            h.PressScreen((c[0] + c[2]) * 0.5f);
            h.Step();
            h.Release();
            h.Step();
            return;
        }
        // FAIL returns from this helper only. The test goes on, and its next checks fail as well.
        FAIL() << "no control on screen bound to " << action;
    }
    // Waits a little longer than the second for which the pager is locked, so the next page change
    // is accepted. The check at the end also catches a tap that the pager ignored.
    void GoToPage(int page) {
        Tap("HorizontalScrollSnapNew.ChangePage(" + std::to_string(page) + ")");
        h.Advance(1.1);
        ASSERT_EQ(pager->currentPage(), page);
    }

    engine::testing::SceneHarness h;
    UiGameplay* ui = nullptr;
    PropsItemClickEventHandler* items = nullptr;
    HorizontalScrollSnapNew* pager = nullptr;
    SwipeHandler* swipe = nullptr;
};

TEST_F(SalonScreen, EveryPropIsBoundInOrderWithItsAnimatorAndRestPose) {
    ASSERT_EQ(ui->propsEvent.size(), 24u);
    ASSERT_EQ(ui->propsAnimator.size(), 24u);
    for (int i = 0; i < UiGameplay::kPropCount; ++i) {
        ASSERT_NE(ui->propsEvent[i], nullptr) << i;
        ASSERT_NE(prop(i), nullptr) << i;
        // Props rest with their animator switched off. A tap switches it on, and putting the prop
        // down switches it off again.
        EXPECT_FALSE(prop(i)->enabled()) << i;
        // The rest pose is stored by index beside the children, so the two lists must stay the
        // same length.
        EXPECT_EQ(ui->propsEvent[i]->initPos.size(), ui->propsEvent[i]->propsChild.size()) << i;
    }
    ASSERT_EQ(ui->itemScrollView.size(), 10u);
    // Compares each pair once by starting k after i: ten lists give 45 pairs. Equal names would
    // mean that one list was bound in two places.
    for (std::size_t i = 0; i < ui->itemScrollView.size(); ++i)
        for (std::size_t k = i + 1; k < ui->itemScrollView.size(); ++k)
            EXPECT_NE(ui->itemScrollView[i]->name(), ui->itemScrollView[k]->name());
    // Nothing in the test sets this preference, so it was written while the scene was starting up.
    EXPECT_EQ(engine::Preferences::GetString("CharacterDownload"), "true");
    // targetWidth is static, and it must agree with the width that the canvas was really laid out
    // to.
    EXPECT_FLOAT_EQ(UiGameplay::targetWidth(), ui->GetComponent<engine::RectTransform>()->rect().width);
}

TEST_F(SalonScreen, CombTwiceSelectsThenPutsDownAndRests) {
    // The comb's button is on page 1. Tap finds only visible controls, so the page has to be
    // turned first.
    GoToPage(1);
    Tap("UiGameplay.OnCombButtonClick()");
    EXPECT_EQ(tool(), Tool::Comb);
    EXPECT_TRUE(prop(UiGameplay::kComb)->enabled());
    // The tap animation is checked directly after the tap and again 1.5 seconds later, when it has
    // to have given way to the idle.
    EXPECT_TRUE(prop(UiGameplay::kComb)->IsInState("comb_tap_animation"));
    EXPECT_TRUE(ui->idleRunning());
    EXPECT_TRUE(h.Logged("Selected Tool : Comb"));
    h.Advance(1.5);  // the tap ends and the prop idles
    EXPECT_FALSE(prop(UiGameplay::kComb)->IsInState("comb_tap_animation"));

    Tap("UiGameplay.OnCombButtonClick()");
    // The second tap on the same button is a toggle: the tool, the idle and the animator all go
    // off without waiting for the prop to travel back.
    EXPECT_EQ(tool(), Tool::None);
    EXPECT_FALSE(ui->idleRunning());
    EXPECT_FALSE(prop(UiGameplay::kComb)->enabled());
    // The way back to the rest pose takes time. After 0.4 seconds each child must match the
    // position and scale stored under its own index, within a thousandth.
    h.Advance(0.4);
    PropsEvent* rest = ui->propsEvent[UiGameplay::kComb];
    for (std::size_t i = 0; i < rest->propsChild.size(); ++i) {
        const engine::Transform& t = rest->propsChild[i]->transform();
        EXPECT_NEAR(glm::distance(t.localPosition(), rest->initPos[i]), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(glm::distance(t.localScale(), rest->initScale[i]), 0.0f, 1e-3f) << i;
    }
}

TEST_F(SalonScreen, CombThenScissorsSwitchesInOneStep) {
    GoToPage(1);
    Tap("UiGameplay.OnCombButtonClick()");
    h.Advance(0.5);
    // No second tap on the comb is needed. Choosing another tool puts the first one down and picks
    // up the new one, and the idle goes on for the scissors.
    Tap("UiGameplay.OnScissorsButtonClick()");
    EXPECT_EQ(tool(), Tool::Scissor);
    EXPECT_FALSE(prop(UiGameplay::kComb)->enabled());
    EXPECT_TRUE(prop(UiGameplay::kScissors)->enabled());
    EXPECT_TRUE(ui->idleRunning());
}

TEST_F(SalonScreen, ListsToggleAndTheNecklaceListStaysOpen) {
    GoToPage(4);
    // For the lipstick the list and the tool go together: one tap opens and selects, the next
    // closes and puts down.
    Tap("UiGameplay.OnLipstickButtonClick()");
    EXPECT_TRUE(listOpen(UiGameplay::kLipstickList));
    EXPECT_EQ(tool(), Tool::Lipstick);
    Tap("UiGameplay.OnLipstickButtonClick()");
    EXPECT_FALSE(listOpen(UiGameplay::kLipstickList));
    EXPECT_EQ(tool(), Tool::None);

    GoToPage(6);
    // Three taps tell "stays open" from a toggle, which would be closed again after the second.
    // The necklace is also no tool: its prop is animated while the current tool stays None.
    for (int i = 0; i < 3; ++i) {
        Tap("UiGameplay.OnNeckLaceButtonClick()");
        EXPECT_TRUE(listOpen(UiGameplay::kNecklaceList)) << i;
        EXPECT_EQ(tool(), Tool::None) << i;
        EXPECT_TRUE(prop(UiGameplay::kNecklace)->enabled());
    }
    // Another list closes the necklace's.
    Tap("UiGameplay.OnDressButtonClick()");
    EXPECT_FALSE(listOpen(UiGameplay::kNecklaceList));
    EXPECT_TRUE(listOpen(UiGameplay::kDressList));
}

TEST_F(SalonScreen, CameraIsTheToolForThreeQuarterSeconds) {
    // The handler is called directly, so the clock starts here and no frames of a tap are counted.
    // The two waits look at 0.7 and 0.8 seconds, on either side of the three quarters.
    ui->OnCameraButtonClick();
    EXPECT_EQ(tool(), Tool::Camera);
    EXPECT_TRUE(prop(UiGameplay::kCamera)->enabled());
    h.Advance(0.7);
    EXPECT_EQ(tool(), Tool::Camera);
    h.Advance(0.1);
    EXPECT_EQ(tool(), Tool::None);
    EXPECT_FALSE(prop(UiGameplay::kCamera)->enabled());
}

TEST_F(SalonScreen, TakingTheShowerSendsTheTowelToRest) {
    Tap("UiGameplay.OnTowelButtonClick()");
    ASSERT_TRUE(prop(UiGameplay::kTowel)->enabled());
    // This point lies on the shower head. Pressing it takes the shower without any button, and the
    // towel must then be put away just as if another tool had been chosen.
    h.PressWorld({1.9f, 4.1f});
    h.Step();
    EXPECT_EQ(tool(), Tool::Shower);
    EXPECT_FALSE(prop(UiGameplay::kTowel)->enabled());
    EXPECT_FALSE(ui->idleRunning());
    h.Release();
    h.Step();
}

TEST_F(SalonScreen, PerfumeSpraysOnceAndASecondTapOnlyPutsItDown) {
    GoToPage(7);
    ui->OnPerfumeButtonClick();
    EXPECT_EQ(tool(), Tool::Perfume);
    for (engine::ParticleEmitter* e : ui->perfumeParicles) EXPECT_TRUE(e->IsPlaying());
    h.Advance(1.0);
    // The spray must have run out before the second tap. Only then does silence afterwards prove
    // that the tap did not start a new one.
    for (engine::ParticleEmitter* e : ui->perfumeParicles) ASSERT_FALSE(e->IsPlaying());
    ui->OnPerfumeButtonClick();
    EXPECT_EQ(tool(), Tool::None);
    for (engine::ParticleEmitter* e : ui->perfumeParicles) EXPECT_FALSE(e->IsPlaying());
}

TEST_F(SalonScreen, SunglassesKeepTheirOrderUntilTheDrierWasUsed) {
    engine::SpriteRenderer* glasses = character().sunglassRenderer;
    ASSERT_NE(glasses, nullptr);
    // The order is remembered before the first click, because it must stay as it was for as long
    // as no drier position has been stored.
    const int before = glasses->sortingOrder;
    ui->OnSunglassButtonClick();
    EXPECT_EQ(glasses->sortingOrder, before);
    // The stored position stands for a drier that was used low, at height 1. The glasses then go
    // to order 33, and with a position at height 3 they go to 28. Only the height differs between
    // the two.
    HairController::instance->lastDrierPos = {0.5f, 1.0f, 0.0f};
    ui->OnSunglassButtonClick();
    EXPECT_EQ(glasses->sortingOrder, 33);
    HairController::instance->lastDrierPos = {0.5f, 3.0f, 0.0f};
    ui->OnSunglassButtonClick();
    EXPECT_EQ(glasses->sortingOrder, 28);
}

TEST_F(SalonScreen, AccessoriesComeOffWhenChosenAgainAndMakeUpStays) {
    GoToPage(5);
    Tap("UiGameplay.OnHatButtonClick()");
    // The first tap opens the hat list and the second picks hat 3 from it. Choosing the worn hat
    // again takes it off.
    Tap("PropsItemClickEventHandler.OnHatButtonClick(3)");
    EXPECT_TRUE(character().hatFrontRenderer->gameObject().activeSelf());
    EXPECT_EQ(GameManager::instance->selectedHatItemId, 3);
    Tap("PropsItemClickEventHandler.OnHatButtonClick(3)");
    EXPECT_FALSE(character().hatFrontRenderer->gameObject().activeSelf());
    // Taking the hat off leaves its number in the record and clears the flag beside it. Code that
    // asks whether a hat is worn must therefore look at isHatIdUpdate and not at hatID.
    EXPECT_EQ(record().hatID, 3);
    EXPECT_FALSE(record().isHatIdUpdate);
    EXPECT_EQ(GameManager::instance->selectedHatItemId, -1);

    items->OnHatButtonClick(3);
    // A different number swaps the hat instead of removing it, so the selection moves from 3 to 5
    // and the flag stays set.
    items->OnHatButtonClick(5);
    EXPECT_TRUE(character().hatFrontRenderer->gameObject().activeSelf());
    EXPECT_EQ(GameManager::instance->selectedHatItemId, 5);
    EXPECT_TRUE(record().isHatIdUpdate);

    items->OnDressButtonClick(2);
    // A second click on the same dress resets the selection to -1 but keeps the number and the
    // flag in the record. The first dress piece then shows the sprite found under the character's
    // own chatacterId.
    items->OnDressButtonClick(2);
    EXPECT_EQ(record().dressID, 2);
    EXPECT_TRUE(record().isDressIdUpdate);
    EXPECT_EQ(GameManager::instance->selectedDressItemId, -1);
    EXPECT_EQ(character().dressComponentsRenderer[0]->sprite,
              character().dressComponentsData[0]->gameData[character().chatacterId].sprite);

    items->OnlipButtonClick(4);
    // Lipstick differs from a hat: choosing 4 twice leaves 4 on the lips and in the record.
    items->OnlipButtonClick(4);
    EXPECT_EQ(record().lipstickID, 4);
    EXPECT_TRUE(record().isLipsticIdUpdate);
    EXPECT_EQ(character().defaultLipsRenderer->sprite, character().defaultLips->gameData[4].sprite);
    // The log line comes from the tool button tapped once at the start. The clicks on single hats
    // do not select the tool again.
    EXPECT_EQ(h.CountLogged("Selected Tool : Hat"), 1);
}

TEST_F(SalonScreen, APhotoBackdropUnrollsAndChangesNoRecordField) {
    GoToPage(7);
    Tap("UiGameplay.OnPhotoBGButtonClick()");
    ASSERT_TRUE(listOpen(UiGameplay::kPhotoBackgroundList));
    // The whole record is compared as JSON, so a change in any field that is written out would
    // show up, not just one in the fields a test happens to name.
    const Json before = ToJson(record());
    Tap("PropsItemClickEventHandler.OnPhotoBoothButtonClick(3)");
    EXPECT_EQ(ToJson(record()), before);
    EXPECT_EQ(ui->photoBoothBgRenderer->sprite, ui->photoBooth->gameData[3].sprite);
    // Straight after the tap the backdrop is still less than half unrolled. Its vertical scale
    // then grows to 1 within the 0.6 seconds waited below.
    EXPECT_LT(ui->photoBoothBgRenderer->transform().localScale().y, 0.5f);
    EXPECT_FALSE(listOpen(UiGameplay::kPhotoBackgroundList));  // every prop paused, lists closed
    EXPECT_FALSE(prop(UiGameplay::kPhotoBG)->enabled());
    h.Advance(0.6);
    EXPECT_NEAR(ui->photoBoothBgRenderer->transform().localScale().y, 1.0f, 1e-4f);
}

TEST_F(SalonScreen, PagerMovesTheStageAndLocksForASecond) {
    int raised = 0;
    bool last = false;
    // The signal is static and the handler refers to local variables, so it must be unsubscribed
    // before the test returns. Otherwise a later page change would write to variables that no
    // longer exist.
    const auto id = HorizontalScrollSnapNew::animating.Subscribe([&](bool v) {
        ++raised;
        last = v;
    });
    ui->OnCombButtonClick();
    pager->ChangePage(0);  // the page shown: nothing happens
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(tool(), Tool::Comb);

    pager->ChangePage(3);
    // A turn sends exactly two values: true as soon as it starts, and false when it ends, which
    // makes the count 2 below.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(last);
    EXPECT_EQ(tool(), Tool::None);  // the tool is put down
    // The page number changes at the end of the turn and not at its start. Page 3 has been asked
    // for, but page 0 is still the current one.
    EXPECT_EQ(pager->currentPage(), 0);
    // A request during a turn is dropped and not queued, so the pager ends on 3 and does not move
    // on to 5.
    pager->ChangePage(5);  // locked
    h.Advance(1.05);
    EXPECT_EQ(pager->currentPage(), 3);
    EXPECT_EQ(raised, 2);
    // The stage moves 4.2 units to the left for each page, so page 3 puts it at -12.6.
    EXPECT_NEAR(swipe->backgroundContent->transform().position().x, -4.2f * 3, 1e-3f);
    HorizontalScrollSnapNew::animating.Unsubscribe(id);
}

TEST_F(SalonScreen, TheCameraButtonWakesOnlyOnThePhotoPage) {
    engine::Button* camera = swipe->cameraButton;
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->interactable);
    // Checked 0.9 seconds after the turn began, and again at 1.1 seconds, when the frame has
    // arrived at its stored place.
    pager->ChangePage(7);
    h.Advance(0.9);
    EXPECT_FALSE(camera->interactable);  // the frame is still on its way
    h.Advance(0.2);
    EXPECT_TRUE(camera->interactable);
    EXPECT_NEAR(swipe->photoFrameBg->transform().localPosition().x, swipe->photoFrameBgInitialPos.x, 1e-3f);
    // Leaving the photo page switches the button off in the same call, without waiting for the
    // turn to end.
    pager->ChangePage(6);
    EXPECT_FALSE(camera->interactable);
}

TEST_F(SalonScreen, SwipesTurnPagesOnlyWhenLongAndAlwaysPutTheToolDown) {
    // Distances are fractions of the screen width, so the test holds at any resolution.
    const float w = static_cast<float>(engine::Screen::width());
    // The finger goes down, jumps to the far side, rests there for three frames and lifts. The
    // height is the same throughout, so the movement is purely horizontal.
    auto swipeAcross = [&](float fromX, float toX) {
        h.PressScreen({fromX, 300});
        h.Step();
        h.MoveScreen({toX, 300});
        h.Step(3);
        h.Release();
        h.Step();
    };
    HairController::instance->SetCurrentTool(Tool::Comb);
    swipeAcross(w * 0.6f, w * 0.3f);  // under half the width
    EXPECT_EQ(pager->currentPage(), 0);
    // From 0.6 to 0.3 of the width is a swipe of 0.3, too short to count: the page and the tool
    // both stay.
    EXPECT_EQ(tool(), Tool::Comb);

    // The swipe is 0.8 of the width and therefore counts. The tool is put down even though there
    // is no page to turn to.
    swipeAcross(w * 0.1f, w * 0.9f);  // rightwards on page 0 asks for page -1
    EXPECT_EQ(tool(), Tool::None);
    h.Advance(1.1);
    EXPECT_EQ(pager->currentPage(), 0);

    swipeAcross(w * 0.9f, w * 0.1f);
    h.Advance(1.1);
    EXPECT_EQ(pager->currentPage(), 1);

    // Page 7 is the last one, so the same swipe that turned page 0 to page 1 must leave it where
    // it is.
    pager->ChangePage(7);
    h.Advance(1.1);
    // The page change has put the tool down, so the comb is picked up anew to show that the swipe
    // itself removes it.
    HairController::instance->SetCurrentTool(Tool::Comb);
    swipeAcross(w * 0.9f, w * 0.1f);  // leftwards on the last page
    h.Advance(1.1);
    EXPECT_EQ(pager->currentPage(), 7);
    EXPECT_EQ(tool(), Tool::None);
}

TEST_F(SalonScreen, PageButtonsWaitForTheCharacterAndFollowTheShower) {
    // The buttons can be used here because the fixture has already waited for the character to
    // walk in.
    for (engine::Button* b : ui->pageButtons) EXPECT_TRUE(b->interactable);
    // Takes the shower head and drags it over the character. While it is held, neither the page
    // buttons nor a swipe may turn the page away from under it.
    h.PressWorld({1.9f, 4.1f});
    h.Step();
    h.MoveWorld({0.0f, 4.1f});
    h.Step(5);
    for (engine::Button* b : ui->pageButtons) EXPECT_FALSE(b->interactable);
    EXPECT_FALSE(swipe->isSwipeEnable);
    h.Release();
    // The buttons and the swipe come back some time after the release, so the test waits instead
    // of checking on the next frame.
    h.Advance(1.2);
    for (engine::Button* b : ui->pageButtons) EXPECT_TRUE(b->interactable);
    EXPECT_TRUE(swipe->isSwipeEnable);
}

TEST_F(SalonScreen, HomeSavesTheLookAtOnceAndGoesToTheMenu) {
    // Changes the look first, so there is something new to save. The existence check then runs
    // before the wait for the menu, which shows that the save does not depend on the scene change.
    items->OnHatButtonClick(2);
    Tap("UiGameplay.OnHomeButtonClick()");
    // Saved before the curtain closes, then the menu behind the fade.
    EXPECT_TRUE(std::filesystem::exists(h.dataDir() + "/0/0"));
    EXPECT_TRUE(h.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMenuScene; }, 3.0));
}

TEST_F(SalonScreen, ColourSlotsKeepTheirColourAndMarker) {
    auto* picker = World::Get().FindObjectOfType<FlexibleColorPicker>();
    ASSERT_NE(picker, nullptr);
    // With the comb in hand a slot does nothing.
    HairController::instance->SetCurrentTool(Tool::Comb);
    // With a tool other than the hair colour in hand, the slot must neither switch to its active
    // state nor open the panel.
    picker->SetSelectedButtonID(2);
    EXPECT_FALSE(picker->isAddColorButtonEnable);
    EXPECT_FALSE(picker->panel->activeSelf());

    GoToPage(3);
    Tap("UiGameplay.OnHairColorButtonClick()");
    ASSERT_EQ(tool(), Tool::HairColor);
    ASSERT_TRUE(picker->panel->activeSelf());
    h.Step();
    // The colour in hand is remembered before the slot is touched, because an empty slot takes
    // over exactly this colour.
    const engine::Color first = HairController::instance->selectedColor;
    Tap("FlexibleColorPicker.SetSelectedButtonID(2)");
    auto* slot2 = picker->addColorButtonsImage[2];
    EXPECT_TRUE(slot2->GetComponent<ColorHolder>()->isColorAdded);
    EXPECT_EQ(slot2->color, first);
    EXPECT_TRUE(picker->greenOutline->activeSelf());
    // There is one outline for all slots. It is moved to the chosen one, so its position tells
    // which slot is selected.
    EXPECT_NEAR(glm::distance(picker->greenOutline->transform().position(), slot2->transform().position()), 0.0f, 1e-4f);

    // Picking near the left end of the surface (red-orange hues) recolours slot 2 too.
    const auto c = picker->surface->GetScreenCorners();
    // Places the finger by fractions of the surface: corners (100, 100) and (300, 200) with (0.1,
    // 0.9) give (120, 190).
    h.PressScreen(c[0] + (c[2] - c[0]) * engine::Vec2(0.1f, 0.9f));
    h.Step();
    h.Release();
    h.Step();
    const engine::Color picked = HairController::instance->selectedColor;
    EXPECT_NE(picked, first);
    EXPECT_EQ(slot2->color, picked);
    EXPECT_TRUE(picker->marker->activeSelf());
    // The marker's place belongs to this colour. It is kept so that the last check can see it
    // return when slot 2 is chosen again.
    const engine::Vec3 markerAt2 = picker->markerParent->transform().position();

    Tap("FlexibleColorPicker.SetSelectedButtonID(0)");  // empty: takes the colour in hand
    EXPECT_EQ(picker->addColorButtonsImage[0]->color, picked);
    // Slot 0 is now the chosen one, so this second pick must leave slot 2 with its earlier colour.
    h.PressScreen(c[0] + (c[2] - c[0]) * engine::Vec2(0.7f, 0.5f));
    h.Step();
    h.Release();
    h.Step();
    EXPECT_NE(HairController::instance->selectedColor, picked);
    EXPECT_EQ(slot2->color, picked);  // only the chosen slot follows the picking

    // Choosing a filled slot works the other way round from an empty one: the slot gives its
    // colour to the hand, and the marker goes back to where that colour was picked.
    Tap("FlexibleColorPicker.SetSelectedButtonID(2)");
    EXPECT_NEAR(glm::distance(HairController::instance->selectedColor, picked), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(picker->markerParent->transform().position(), markerAt2), 0.0f, 1e-3f);
}

TEST_F(SalonScreen, DrierAirOnlyOverTheDryingAreaAndPointedAtTheHead) {
    auto* air = World::Get().FindObjectOfType<HairDrierParticle>();
    ASSERT_NE(air, nullptr);
    Tap("UiGameplay.OnHairDrierButtonClick()");
    ASSERT_TRUE(air->isThisToolSelected);
    // A press exactly on the upper edge of the drying area counts as outside, so no air comes.
    h.PressWorld({0.0f, 4.8f});  // the bound is strict
    h.Step();
    EXPECT_FALSE(air->smokeParticle->IsPlaying());
    h.Release();
    h.Step();
    h.PressWorld({0.0f, 1.5f});  // straight below (0, 2.5): 90 degrees
    h.Step();
    EXPECT_TRUE(air->smokeParticle->IsPlaying());
    EXPECT_NEAR(air->drierPrevAngle, 90.0f, 1e-3f);
    h.Release();
    h.Step();
    // The air stops with the finger: one frame after the release the emitter is no longer playing,
    // although the drier is still the chosen tool.
    EXPECT_FALSE(air->smokeParticle->IsPlaying());
}

// Every item button shows the item as she will wear it: after a tap, the pieces on the character
// are exactly the pictures on the button (same sprites, same tints), and no two buttons of a list
// look alike.
TEST_F(SalonScreen, EachItemButtonShowsWhatATapPutsOnHer) {
    CharacterController& c = character();
    using R = std::vector<engine::SpriteRenderer*>;
    // One row per list: the operation name used to find its buttons, the handler that such a
    // button calls, and the renderers on the character that the item fills. A new list of wearable
    // items needs a row here to be covered.
    struct Case {
        int list;
        const char* op;
        void (PropsItemClickEventHandler::*handler)(int);
        R slot;  // the character's renderers the item changes
    };
    const Case cases[] = {
        {UiGameplay::kLipstickList, "OnlipButtonClick", &PropsItemClickEventHandler::OnlipButtonClick, {c.defaultLipsRenderer}},
        {UiGameplay::kSunglassesList, "OnSunglassButtonClick", &PropsItemClickEventHandler::OnSunglassButtonClick, {c.sunglassRenderer}},
        {UiGameplay::kNecklaceList, "OnNakelaceButtonClick", &PropsItemClickEventHandler::OnNakelaceButtonClick, {c.nakelaceRenderer}},
        {UiGameplay::kHatList, "OnHatButtonClick", &PropsItemClickEventHandler::OnHatButtonClick, {c.hatBackRenderer, c.hatFrontRenderer}},
        {UiGameplay::kEyebrowList, "OnEyeBrowButtonClick", &PropsItemClickEventHandler::OnEyeBrowButtonClick, {c.eyeBrowLeftRenderer, c.eyeBrowRightRenderer}},
        {UiGameplay::kEyelashList, "OnEyeLashButtonClick", &PropsItemClickEventHandler::OnEyeLashButtonClick, {c.eyeLashRenderer}},
        {UiGameplay::kRoseMakeUpList, "OnRoseMakeUpButtonClick", &PropsItemClickEventHandler::OnRoseMakeUpButtonClick, {c.roseMakeUpRenderer}},
        {UiGameplay::kEyeShadowList, "OnEyeShadowButtonClick", &PropsItemClickEventHandler::OnEyeShadowButtonClick, {c.eyeShadowRenderer}},
        {UiGameplay::kDressList, "OnDressButtonClick", &PropsItemClickEventHandler::OnDressButtonClick, R(c.dressComponentsRenderer.begin(), c.dressComponentsRenderer.end())},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op);
        // Opens the list directly instead of turning to its page, then runs two frames before the
        // buttons are searched.
        ui->ActiveScrollview(ui->itemScrollView[static_cast<std::size_t>(k.list)]);
        h.Step(2);
        std::vector<std::vector<std::pair<const engine::Sprite*, engine::Color>>> looks;
        // Numbers count up from 0 until no button carries the action, so the ids of a list must
        // follow one another without a gap. After a gap the later items would go unchecked.
        for (int id = 0;; ++id) {
            const std::string action = std::string("PropsItemClickEventHandler.") + k.op + "(" + std::to_string(id) + ")";
            engine::SceneObject* button = testing::FindAction(action);
            if (!button) break;
            auto* picture = button->GetComponent<ItemButtonPicture>();
            ASSERT_NE(picture, nullptr) << action;
            // The pictures and their layer descriptions are parallel lists, and the loop below
            // uses one index for both.
            ASSERT_EQ(picture->images().size(), picture->layers().size()) << action;
            // The item's own pieces (the face or eyes drawn around a tint are only context).
            std::vector<std::pair<const engine::Sprite*, engine::Color>> look;
            for (std::size_t i = 0; i < picture->images().size(); ++i)
                if (!picture->layers()[i].context)
                    look.emplace_back(picture->images()[i]->sprite.get(), picture->images()[i]->color);
            // The button must show as many pieces as the character has renderers for the item: two
            // for a hat with its back and front, one for a necklace.
            ASSERT_EQ(look.size(), k.slot.size()) << action;
            looks.push_back(look);

            (items->*k.handler)(id);  // as its button's click does
            h.Advance(0.6);           // an accessory grows in
            // Each piece the button shows is a piece she now wears, drawn the same.
            for (const auto& [sprite, tint] : look) {
                // The pieces are matched in any order. It is enough that one of the slot's
                // renderers has the same sprite and a tint that is equal to within rounding.
                bool worn = false;
                for (const engine::SpriteRenderer* r : k.slot)
                    // (The mouth's expressions take turns, so the resting one may be hidden now.)
                    worn |= (k.list == UiGameplay::kLipstickList || r->gameObject().activeInHierarchy()) &&
                            r->sprite.get() == sprite &&
                            glm::distance(r->color, tint) < 1e-5f;
                EXPECT_TRUE(worn) << action << ": a piece on the button is not what she wears";
            }
        }
        // Also catches a loop that ended early because a button could not be found.
        ASSERT_GE(looks.size(), 5u) << "the list offers too few items";
        // Compares whole looks, sprite and tint together, so two items may share a sprite as long
        // as their tints differ.
        for (std::size_t a = 0; a < looks.size(); ++a)
            for (std::size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a], looks[b]) << a << " and " << b;
    }
}

// The picked tool is in her hand while the finger is down: its prop follows the finger with its
// working end held clear above the fingertip, where the strands feel it, and it leaves when the
// finger lifts or the tool is put down. A press on the tool bar shows nothing.
TEST_F(SalonScreen, ThePickedToolIsInHerHandWhileTheFingerIsDown) {
    auto* hand = World::Get().FindObjectOfType<ToolInHand>();
    ASSERT_NE(hand, nullptr);
    HairController& hc = *HairController::instance;
    const engine::Vec2 offset = hc.handOffset;
    // The offset is the distance from the fingertip to the tool. The position checks below hold
    // for any value, so its least length has to be checked separately.
    ASSERT_GT(glm::length(offset), 0.4f) << "a fingertip would hide the working end";
    const Tool held[] = {Tool::Shampoo, Tool::HairDrier, Tool::Towel, Tool::Comb, Tool::HairGenerator,
                         Tool::Scissor, Tool::Trimmer, Tool::HairStraightner, Tool::HairCurler,
                         Tool::ExtraHairCurler, Tool::BraidHair, Tool::HairColor, Tool::Lipstick,
                         Tool::EyeLash, Tool::EyeShadow, Tool::RoseMakeUp, Tool::EyeBrow};
    // Collects the props seen so far. Finding one of them again for a later tool means that two
    // tools are drawn with the same object.
    std::vector<engine::SceneObject*> seen;
    for (Tool t : held) {
        SCOPED_TRACE(std::string(HairController::ToolName(t)));
        hc.SetCurrentTool(t);
        // Choosing a tool is not enough to show it. The prop appears on the frame after the finger
        // goes down.
        EXPECT_EQ(hand->shown(), nullptr);
        const engine::Vec2 finger{-0.8f, 1.6f};
        h.PressWorld(finger);
        h.Step();
        engine::SceneObject* prop = hand->shown();
        ASSERT_NE(prop, nullptr);
        EXPECT_TRUE(prop->activeInHierarchy());
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), prop) == seen.end()) << "two tools share a prop";
        seen.push_back(prop);
        // With the finger at (-0.8, 1.6) and an offset of (0, 0.5), for example, the prop would
        // have to be at (-0.8, 2.1).
        EXPECT_NEAR(glm::distance(engine::Vec2(prop->transform().position()), finger + offset), 0.0f, 1e-3f);
        // A second place shows that the prop follows the finger and was not just put down where
        // the press began. It has to catch up within one frame.
        h.MoveWorld({0.6f, 2.2f});
        h.Step();
        EXPECT_NEAR(glm::distance(engine::Vec2(prop->transform().position()), engine::Vec2(0.6f, 2.2f) + offset), 0.0f,
                    1e-3f);
        h.Release();
        h.Step();
        EXPECT_EQ(hand->shown(), nullptr);
        // The pointer was taken while the tool was held. The object itself has to be hidden, not
        // just forgotten by the hand.
        EXPECT_FALSE(prop->activeInHierarchy());
    }

    // Put down while the finger is still on her: the prop goes with it.
    hc.SetCurrentTool(Tool::Comb);
    h.PressWorld({0.0f, 1.0f});
    h.Step();
    ASSERT_NE(hand->shown(), nullptr);
    // No frame runs before the check, so putting the tool down must hide the prop at once although
    // the finger is still pressed.
    hc.ResetTool();
    EXPECT_EQ(hand->shown(), nullptr);
    h.Release();
    h.Step();

    // No tool, the shower or an accessory: nothing in the hand.
    for (Tool t : {Tool::None, Tool::Shower, Tool::Hat, Tool::Dress}) {
        hc.SetCurrentTool(t);
        h.PressWorld({0.0f, 1.0f});
        h.Step();
        EXPECT_EQ(hand->shown(), nullptr) << HairController::ToolName(t);
        h.Release();
        h.Step();
    }

    // A press on the tool bar chooses; it does not draw the tool over the bar.
    GoToPage(1);
    Tap("UiGameplay.OnCombButtonClick()");
    ASSERT_EQ(tool(), Tool::Comb);
    // The press lands on the scissors while the comb is in hand. The check comes before the
    // release, so the comb is still the tool that might wrongly be drawn.
    engine::SceneObject* scissorsButton = testing::FindAction("UiGameplay.OnScissorsButtonClick()");
    ASSERT_NE(scissorsButton, nullptr);
    const auto c = scissorsButton->GetComponent<engine::RectTransform>()->GetScreenCorners();
    h.PressScreen((c[0] + c[2]) * 0.5f);
    h.Step();
    EXPECT_EQ(hand->shown(), nullptr);
    h.Release();
    h.Step();
}

// The strands feel a held tool at its working end, not under the fingertip.
TEST_F(SalonScreen, StrandsAreWorkedWhereTheHeldToolIsNotUnderTheFinger) {
    HairController& hc = *HairController::instance;
    hc.SetCurrentTool(Tool::Comb);
    const engine::Vec2 finger{0.3f, 1.2f};
    h.PressWorld(finger);
    // Two frames let the press reach the strands before their targets are read.
    h.Step(2);
    // Without any strands the loop below would check nothing and still pass.
    ASSERT_FALSE(hc.AllHair.empty());
    for (const Hair* strand : hc.AllHair) {
        // Strands that are switched off are left out, since only the working ones have to follow
        // the held tool.
        if (!strand->isActiveAndEnabled()) continue;
        EXPECT_NEAR(glm::distance(engine::Vec2(strand->target), finger + hc.handOffset), 0.0f, 1e-3f);
    }
    h.Release();
    h.Step();
}

// The scissors snip open and shut while they move and rest open when held still; the drier
// turns its nozzle to her head and keeps its handle below; the colour brush carries the colour.
TEST_F(SalonScreen, HeldScissorsSnipTheDrierAimsAndTheBrushTakesTheColour) {
    auto* hand = World::Get().FindObjectOfType<ToolInHand>();
    ASSERT_NE(hand, nullptr);
    HairController& hc = *HairController::instance;

    hc.SetCurrentTool(Tool::Scissor);
    h.PressWorld({-2.0f, 0.4f});
    h.Step();
    // The extremes start at opposite ends, so the first frame's angle replaces both.
    float least = 90.0f, most = 0.0f;
    for (int k = 0; k < 60; ++k) {  // one second across her hair
        // Moves from x = -2 to x = 2 in 60 equal steps of about 0.067 units, so the scissors are
        // in motion on every frame that is measured.
        h.MoveWorld({-2.0f + 4.0f * static_cast<float>(k + 1) / 60.0f, 0.4f});
        h.Step();
        least = std::min(least, hand->bladeAngle());
        most = std::max(most, hand->bladeAngle());
    }
    // The limits are shares of the full opening: with an angle of 30 degrees, the blades must get
    // below 6 and above 24.
    EXPECT_LT(least, 0.2f * hand->openAngle) << "the blades never shut";
    EXPECT_GT(most, 0.8f * hand->openAngle) << "the blades never opened";
    h.Step(3);  // held still
    EXPECT_NEAR(hand->bladeAngle(), hand->openAngle, 1e-4f);
    // The reported angle must also reach the drawn blade, so its own rotation is read as well.
    EXPECT_NEAR(hand->bladeA->localEulerAngles().z, hand->openAngle, 1e-2f);
    h.Release();
    h.Step();

    hc.SetCurrentTool(Tool::HairDrier);
    struct Aim {
        engine::Vec2 finger;
        float facing;  // sign of the nozzle's x towards the head
    };
    // A drier left of the head must point right and one on the right must point left. Both sides
    // are needed, because turning the art halfway round would put the handle on top.
    for (const Aim& a : {Aim{{-2.5f, 1.5f}, 1.0f}, Aim{{2.5f, 1.5f}, -1.0f}}) {
        h.PressWorld(a.finger);
        h.Step();
        engine::SceneObject* drier = hand->shown();
        ASSERT_NE(drier, nullptr);
        const engine::Transform& t = drier->transform();
        // The nozzle points along the art's local x axis, which is turned into world space here.
        // The limit of 0.999 allows about 2.5 degrees between it and the line to the head.
        const Vec3 nozzleWay = t.TransformDirection(Vec3(1, 0, 0));
        const engine::Vec2 toHead = glm::normalize(hand->headPoint - engine::Vec2(t.position()));
        EXPECT_GT(glm::dot(glm::normalize(engine::Vec2(nozzleWay)), toHead), 0.999f);
        EXPECT_GT(nozzleWay.x * a.facing, 0.0f);
        // The handle (the art's local -y) hangs below the nozzle either way.
        EXPECT_LT((t.TransformPoint(Vec3(0, -1, 0)) - t.position()).y, 0.0f);
        h.Release();
        h.Step();
    }

    // A colour unlike the usual ones is set before the brush is taken, so a match can only come
    // from the colour in hand.
    hc.selectedColor = {0.2f, 0.4f, 0.9f, 1.0f};
    hc.SetCurrentTool(Tool::HairColor);
    h.PressWorld({0.5f, 2.0f});
    h.Step();
    ASSERT_NE(hand->colourTip, nullptr);
    EXPECT_NEAR(glm::distance(hand->colourTip->color, hc.selectedColor), 0.0f, 1e-6f);
    h.Release();
    h.Step();

    // The make-up brushes carry the colour she wears, the first of the list before any.
    struct Brush {
        Tool tool;
        engine::SpriteRenderer* tip;
        std::shared_ptr<GameColorData> table;
        void (PropsItemClickEventHandler::*choose)(int);
    };
    for (const Brush& b : {Brush{Tool::EyeShadow, hand->eyeShadowTip, character().eyeShadow,
                                 &PropsItemClickEventHandler::OnEyeShadowButtonClick},
                           Brush{Tool::RoseMakeUp, hand->blushTip, character().roseMakeUp,
                                 &PropsItemClickEventHandler::OnRoseMakeUpButtonClick}}) {
        SCOPED_TRACE(std::string(HairController::ToolName(b.tool)));
        // Entry 3 is read below, so the table needs at least four entries.
        ASSERT_TRUE(b.tip && b.table && b.table->gameColorData.size() > 3);
        // With -1 nothing is chosen and the brush must show entry 0. After choosing 3 it must show
        // entry 3. The order matters, because "nothing chosen yet" can only be tested first.
        for (int id : {-1, 3}) {
            if (id >= 0) (items->*b.choose)(id);
            hc.SetCurrentTool(b.tool);
            h.PressWorld({0.2f, 1.8f});
            h.Step();
            const engine::Color want = b.table->gameColorData[static_cast<std::size_t>(std::max(id, 0))].color;
            // Only red, green and blue are compared with the table. The tip itself must be opaque
            // whatever alpha the table holds.
            EXPECT_NEAR(glm::distance(engine::Vec3(b.tip->color), engine::Vec3(want)), 0.0f, 1e-6f) << id;
            EXPECT_FLOAT_EQ(b.tip->color.w, 1.0f);
            h.Release();
            h.Step();
        }
    }
}

// The air leaves the drier and blows at her head from wherever the drier is held.
TEST_F(SalonScreen, DrierAirStreamsFromTheNozzleTowardsTheHead) {
    auto* air = World::Get().FindObjectOfType<HairDrierParticle>();
    ASSERT_NE(air, nullptr);
    Tap("UiGameplay.OnHairDrierButtonClick()");
    const engine::Vec2 head{0.0f, 2.5f};
    // The rough direction is a check on the setup itself: it makes sure that the four fingers
    // really put the drier on four different sides.
    struct Case {
        const char* side;
        engine::Vec2 finger;
        engine::Vec2 roughly;  // the way the air must blow
    };
    const Case cases[] = {
        {"left of the head", {-2.6f, 2.3f}, {1, 0}},
        {"right of the head", {2.6f, 2.3f}, {-1, 0}},
        {"below the head", {0.2f, 0.2f}, {0, 1}},
        {"above the head", {-0.2f, 4.1f}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // Removes the puffs of the previous side, which would pull the average the wrong way.
        air->smokeParticle->Clear();
        h.PressWorld(c.finger);
        h.Step();
        // Lets enough puffs leave the nozzle and travel some way, so that their average direction
        // means something.
        h.Advance(0.3);
        ASSERT_TRUE(air->smokeParticle->IsPlaying());
        ASSERT_GT(air->smokeParticle->particleCount(), 3);
        const Vec3 nozzle = air->transform().position();
        const engine::Vec2 towardsHead = glm::normalize(head - engine::Vec2(nozzle));
        // A product above 0.7 means within about 45 degrees of the side named.
        EXPECT_GT(glm::dot(towardsHead, c.roughly), 0.7f);
        // Where the puffs went from the nozzle, on average.
        engine::Vec2 sum{0, 0};
        // Adds up the way from the nozzle to each puff. Only the direction is used, so there is no
        // need to divide by their number.
        for (const engine::Particle& p : air->smokeParticle->particles())
            sum += engine::Vec2(air->smokeParticle->WorldPosition(p) - nozzle);
        // A sum of zero has no direction, and normalising it would give no usable number.
        ASSERT_GT(glm::length(sum), 0.0f);
        // Here 0.9 allows about 26 degrees, room for the spread of the puffs.
        EXPECT_GT(glm::dot(glm::normalize(sum), towardsHead), 0.9f);
        h.Release();
        h.Step();
    }
}

TEST_F(SalonScreen, TheSparkleFollowsDrawingToolsOnlyAndTheMarkerParks) {
    auto* sparkle = World::Get().FindObjectOfType<PropsTapParticle>();
    auto* marker = World::Get().FindObjectOfType<DrawingTool>();
    ASSERT_TRUE(sparkle && marker);
    GoToPage(2);
    Tap("UiGameplay.OnTrimmerButtonClick()");
    EXPECT_FALSE(sparkle->isThisToolSelected);
    // Puts the marker in a known place, so that the trimmer's press and release can be seen to
    // leave it alone.
    marker->transform().SetPosition({1, 1, 0});
    h.PressWorld({0.5f, 2.0f});
    h.Step();
    EXPECT_FALSE(sparkle->propsParticle->IsPlaying());
    h.Release();
    h.Step();
    EXPECT_NEAR(marker->transform().position().x, 1.0f, 1e-4f);  // not a drawing tool

    GoToPage(3);
    Tap("UiGameplay.OnBraidHairButtonClick()");
    EXPECT_TRUE(sparkle->isThisToolSelected);
    // Braiding is a drawing tool, so now the sparkle plays and moves with the finger.
    h.PressWorld({0.5f, 2.0f});
    h.Step();
    EXPECT_TRUE(sparkle->propsParticle->IsPlaying());
    h.MoveWorld({-0.5f, 1.0f});
    h.Step();
    EXPECT_NEAR(sparkle->transform().position().x, -0.5f, 1e-3f);
    h.Release();
    h.Step();
    EXPECT_TRUE(h.Logged("mouse up : BraidHair"));
    // On release the marker is sent to a fixed parking place away from the character, unlike after
    // the trimmer above.
    EXPECT_NEAR(glm::distance(marker->transform().position(), Vec3(10, 10, 1)), 0.0f, 1e-4f);
}

// A page turn must end with the pager saying "not animating" however the frames fall, or the
// shower head can never be taken again in this visit.
TEST(SalonPager, TheLastAnimatingValueIsFalseAndTheShowerCanBeTakenAfterAPageTurn) {
    // Each case builds its own harness and scene, so this test does without the fixture and one
    // frame rate cannot influence the next.
    struct Case {
        const char* name;
        std::vector<double> frameTimes;  // cycled while the page turns
    };
    const Case cases[] = {
        {"30 Hz", {1.0 / 30.0}},
        {"60 Hz", {1.0 / 60.0}},
        {"144 Hz", {1.0 / 144.0}},
        {"mixed", {1.0 / 60.0, 1.0 / 144.0, 1.0 / 30.0, 1.0 / 90.0, 1.0 / 50.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::SceneHarness h;
        RegisterGameScenes();
        h.Build([] { CreatePersistentManagers(); });
        ASSERT_TRUE(GameManager::instance->LoadCharacterRecord(0));
        h.LoadScene(kGameplayScene);
        h.Advance(2.5);
        auto* pager = World::Get().FindObjectOfType<HorizontalScrollSnapNew>();
        auto* shower = World::Get().FindObjectOfType<Shower>();
        ASSERT_TRUE(pager && shower);

        // Keeps the values in the order they were sent, because what counts is which one came
        // last.
        std::vector<bool> sent;
        const auto id = HorizontalScrollSnapNew::animating.Subscribe([&](bool v) { sent.push_back(v); });
        // Turn 1 goes to page 1 and turn 2 goes back to page 0, since the target is the turn
        // modulo 2. The second turn shows that the first one left the pager usable.
        for (int turn = 1; turn <= 2; ++turn) {
            sent.clear();
            // The page button is tapped, as a child turns the page.
            const std::string dot = "HorizontalScrollSnapNew.ChangePage(" + std::to_string(turn % 2) + ")";
            engine::RectTransform* button = nullptr;
            for (engine::BoundAction* b : World::Get().FindObjectsOfType<engine::BoundAction>())
                if (b->action == dot) button = b->GetComponent<engine::RectTransform>();
            ASSERT_NE(button, nullptr);
            const auto corners = button->GetScreenCorners();
            h.PressScreen((corners[0] + corners[2]) * 0.5f);
            h.Step();
            h.Release();
            // The release has not been processed yet, so isAnimating is still false on entry. The
            // minimum of eight frames carries the loop into the turn, and after that the flag
            // decides when to stop. The frame times repeat in order: with five of them, frame 7
            // uses the one at index 2.
            for (std::size_t k = 0; pager->isAnimating || k < 8; ++k) {
                ASSERT_LT(k, 1000u) << "the page change never ended";
                h.SetFrameTime(c.frameTimes[k % c.frameTimes.size()]);
                h.Step();
            }
            // A few more frames, so that a stray true sent after the end would become the last
            // value and fail the check below.
            h.Step(4);
            ASSERT_FALSE(sent.empty()) << "the page did not turn";
            EXPECT_EQ(pager->currentPage(), turn % 2);
            EXPECT_TRUE(sent.front()) << "turn " << turn;
            EXPECT_FALSE(sent.back()) << "turn " << turn;
            // The shower keeps its own copy of the pager's state, and that copy is what would
            // block the finger.
            EXPECT_FALSE(shower->isPageAnimating) << "turn " << turn;
        }
        HorizontalScrollSnapNew::animating.Unsubscribe(id);

        // A finger on the shower head takes it.
        h.SetFrameTime(1.0 / 60.0);
        auto* box = shower->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        // The collider may sit away from the object's origin, so its offset is taken through the
        // transform to find the point to press.
        const Vec3 head = shower->transform().TransformPoint(Vec3(box->offset, 0.0f));
        h.PressWorld({head.x, head.y});
        h.Step();
        EXPECT_EQ(HairController::instance->currentTool(), Tool::Shower);
        EXPECT_TRUE(shower->isShowerTouch);
        h.Release();
        h.Step();
        // The shower is held only while the finger is down. Unlike a tool chosen from the bar, it
        // is put back on release.
        EXPECT_EQ(HairController::instance->currentTool(), Tool::None);
    }
}

}  // namespace
}  // namespace tresselle
