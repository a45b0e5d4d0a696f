/*
 * Runs the character controller in a built scene with simulated frames and presses, covering
 * entry, saved looks, item choices, photo framing and eye behaviour. BuildScene creates the
 * character, so a saved record has to be filled in before it. Item tests then call the change
 * methods directly and read the renderers. The eye tests add a tool controller to the scene and
 * press in world coordinates, since the reaction depends on the selected tool and on where the
 * finger lands. Motion is tweened, so time must be advanced before an end state can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "character_fixture.h"
#include "engine/tween/tween.h"
#include "game/character/main_character.h"

namespace tresselle::testing {
namespace {

using engine::Vec3;
using Tool = HairController::Tool;

// Compares each component separately within a tolerance, because tweened values need not land
// exactly on their targets.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

using CharacterCreation = CharacterScene;

TEST_F(CharacterCreation, PublishesItselfAndItsAnimatorAndHoldsThePageButtonsUntilTheWalkEnds) {
    BuildScene();
    EXPECT_EQ(MainCharacter::_Instance, c);
    EXPECT_EQ(manager->characterController.get(), c);
    EXPECT_EQ(manager->characterAnimator.get(), animator);
    EXPECT_EQ(c->characterAnimator, animator);
    EXPECT_FALSE(manager->isPageChangeReady);
}

// The checkpoints are at 1.4, 1.6, 2.1 and 2.2 seconds. The sideways move must end between the
// first two and the vertical one after the third, so the two run one after the other and not
// together.
TEST_F(CharacterCreation, EntryWalkCrossesThenDropsOntoTheOriginIn2Point2Seconds) {
    BuildScene();
    h.Advance(1.4);
    // Across first: x on its way, y still where she started.
    EXPECT_GT(character->transform().localPosition().x, -1.0f);
    EXPECT_LT(character->transform().localPosition().x, 0.0f);
    EXPECT_EQ(character->transform().localPosition().y, -4.0f);
    h.Advance(0.2);
    EXPECT_NEAR(character->transform().localPosition().x, 0.0f, 1e-5f);
    EXPECT_GT(character->transform().localPosition().y, -4.0f);
    h.Advance(0.5);
    EXPECT_FALSE(manager->isPageChangeReady);
    EXPECT_TRUE(pageButtons.empty());
    // Completes the 2.2 seconds and adds two frames, leaving room for rounding in the frame sum
    // before the end of the walk is checked.
    h.Advance(0.1 + 2 * h.frameTime());
    ExpectVec(character->transform().localPosition(), {0, 0, 0});
    ExpectVec(character->transform().position(), {0, 0, 0});
    EXPECT_TRUE(manager->isPageChangeReady);
    // Exactly one notification, carrying true: the buttons are released once, when the walk ends,
    // and not at any earlier checkpoint.
    ASSERT_EQ(pageButtons.size(), 1u);
    EXPECT_TRUE(pageButtons[0]);
    EXPECT_TRUE(animator->enabled());
    ExpectVec(c->characterScale, {0.1f, 0.1f, 0.1f});
    EXPECT_NEAR(c->yPos, 0.0f, 1e-5f);
}

// These sizes are where the grow-in of an accessory ends, so they must be read before anything
// scales the renderers to zero.
TEST_F(CharacterCreation, CapturesTheNaturalScalesOfTheAccessories) {
    BuildScene();
    ExpectVec(c->hatFrontScale, {1.2f, 1.1f, 1});
    ExpectVec(c->hatBackScale, {0.9f, 0.8f, 1});
    ExpectVec(c->nakelaceScale, {1.5f, 1.5f, 1});
    ExpectVec(c->sunglassScale, {0.7f, 0.7f, 1});
}

TEST_F(CharacterCreation, DestroyingTheCharacterClearsTheLiveInstance) {
    BuildScene();
    engine::Destroy(character);
    h.Step();
    // The static pointer must be cleared on destruction, otherwise later users of it would reach a
    // dead character.
    EXPECT_EQ(MainCharacter::_Instance, nullptr);
    EXPECT_FALSE(manager->characterController);
}

using CharacterRecord = CharacterScene;

// Restoring shares its visible result with choosing an item but must not write to the record. Ids
// 1 and 2 are used rather than 0, so a slot left on its first entry cannot pass as restored.
TEST_F(CharacterRecord, SavedLookIsRestoredWithoutTouchingTheRecord) {
    CharacterData& r = holder->characterData;
    r.isCharacterDataUpdate = true;
    r.isDressIdUpdate = true, r.dressID = 2;
    r.isEyeShadowUpdate = true, r.eyeShadowID = 1;
    r.isRoseMakeupUpdate = true, r.roseMakeUpID = 2;
    r.isEyeLashIdUpdate = true, r.eyeLashID = 1;
    r.isEyebrowIdUpdate = true, r.eyeBrowID = 2;
    r.isHatIdUpdate = true, r.hatID = 1;
    r.isNecklaceIdUpdate = true, r.neckLaceID = 2;
    r.isSunglassIdUpdate = true, r.sunGlassID = 1, r.sunglassSortingOrder = 33;
    r.isLipsticIdUpdate = true, r.lipstickID = 2;
    // Gives the hair list some content so the final comparison covers it too.
    r.hairDatas.resize(3);
    const CharacterData before = r;
    BuildScene();

    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[0]), "top2");
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[1]), "skirt2");
    EXPECT_EQ(c->eyeShadowRenderer->color, engine::Color(0, 1, 0, 1));
    // The half alpha belongs to this table entry, so the tint must be applied with its alpha and
    // not just its colour.
    EXPECT_EQ(c->roseMakeUpRenderer->color, engine::Color(0, 0, 1, 0.5f));
    EXPECT_EQ(SpriteName(c->eyeLashRenderer), "lash1");
    EXPECT_EQ(SpriteName(c->eyeBrowLeftRenderer), "browL2");
    EXPECT_EQ(SpriteName(c->eyeBrowRightRenderer), "browR2");
    EXPECT_TRUE(c->hatFrontRenderer->gameObject().activeSelf());
    EXPECT_TRUE(c->hatBackRenderer->gameObject().activeSelf());
    EXPECT_EQ(SpriteName(c->hatFrontRenderer), "hatF1");
    EXPECT_EQ(SpriteName(c->hatBackRenderer), "hatB1");
    EXPECT_TRUE(c->nakelaceRenderer->gameObject().activeSelf());
    EXPECT_EQ(SpriteName(c->nakelaceRenderer), "neck2");
    EXPECT_TRUE(c->sunglassRenderer->gameObject().activeSelf());
    EXPECT_EQ(SpriteName(c->sunglassRenderer), "sun1");
    EXPECT_EQ(c->sunglassRenderer->sortingOrder, 33);
    // One lipstick id sets all five mouth shapes; a missed one would show the old colour as soon
    // as her expression changed.
    for (auto* lips : {c->defaultLipsRenderer, c->kissLipsRenderer, c->sadLipsRenderer, c->surpriseLipsRenderer,
                       c->smileLipsRenderer})
        EXPECT_EQ(SpriteName(lips).back(), '2') << SpriteName(lips);
    EXPECT_EQ(SpriteName(c->smileLipsRenderer), "lipSmile2");
    // No grow-in while restoring: the accessories stand at their natural scale at once.
    ExpectVec(c->hatFrontRenderer->transform().localScale(), {1.2f, 1.1f, 1});
    EXPECT_EQ(holder->characterData, before);
    // The selection memory starts empty, so choosing the worn hat again shows it.
    c->OnHatChange(1, manager->selectedHatItemId);
    // If the restored id 1 had been remembered as the current selection, this call would have
    // counted as a second choice and taken the hat off.
    EXPECT_TRUE(c->hatFrontRenderer->gameObject().activeSelf());
}

// The overall flag alone is not enough: a slot is restored when its own flag is set too, so the
// ids of 2 stored here must be ignored.
TEST_F(CharacterRecord, SlotsWhoseFlagIsOffKeepTheirDefaultLook) {
    CharacterData& r = holder->characterData;
    r.isCharacterDataUpdate = true;
    r.hatID = 2, r.sunGlassID = 2, r.dressID = 2;
    BuildScene();
    EXPECT_FALSE(c->hatFrontRenderer->gameObject().activeSelf());
    EXPECT_FALSE(c->sunglassRenderer->gameObject().activeSelf());
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[0]), "");
}

TEST_F(CharacterRecord, FreshLookClearsEverySlotButKeepsTheHairList) {
    CharacterData& r = holder->characterData;
    // With the overall flag off the record counts as a fresh look. Every slot is filled below so
    // that any field missed by the clearing shows up.
    r.isCharacterDataUpdate = false;
    r.isDressIdUpdate = r.isNecklaceIdUpdate = r.isSunglassIdUpdate = r.isHatIdUpdate = true;
    r.isEyebrowIdUpdate = r.isEyeShadowUpdate = r.isEyeLashIdUpdate = r.isRoseMakeupUpdate = true;
    r.isLipsticIdUpdate = true;
    r.dressID = r.neckLaceID = r.sunGlassID = r.hatID = r.eyeBrowID = 2;
    r.eyeShadowID = r.eyeLashID = r.roseMakeUpID = r.lipstickID = 2;
    r.sunglassSortingOrder = 33;
    r.hairDatas.resize(4);
    // One entry is altered so that the list has to survive in content and not only in length.
    r.hairDatas[3].yScale = 0.7f;
    std::vector<HairData> hair = r.hairDatas;
    BuildScene();

    // A default record plus the saved hair is the whole expectation, so ids, flags and the
    // sunglasses sorting order must all be back at their defaults.
    CharacterData expected;
    expected.hairDatas = hair;
    EXPECT_EQ(holder->characterData, expected);
    EXPECT_FALSE(c->hatFrontRenderer->gameObject().activeSelf());
}

using CharacterItems = CharacterScene;

TEST_F(CharacterItems, LipstickEyebrowsLashesAndTintsTakeTheChosenEntry) {
    BuildScene();
    c->OnLipChange(1);
    EXPECT_EQ(SpriteName(c->defaultLipsRenderer), "lipD1");
    EXPECT_EQ(SpriteName(c->kissLipsRenderer), "lipK1");
    EXPECT_EQ(SpriteName(c->sadLipsRenderer), "lipSad1");
    EXPECT_EQ(SpriteName(c->surpriseLipsRenderer), "lipSur1");
    EXPECT_EQ(SpriteName(c->smileLipsRenderer), "lipSmile1");
    c->OnEyeBrowChange(2);
    EXPECT_EQ(SpriteName(c->eyeBrowLeftRenderer), "browL2");
    EXPECT_EQ(SpriteName(c->eyeBrowRightRenderer), "browR2");
    c->OnEyeLashChange(2);
    EXPECT_EQ(SpriteName(c->eyeLashRenderer), "lash2");
    // Id 0 is a real entry, the first in the table, and must not be treated as "nothing chosen".
    c->OnEyeShadowChange(0);
    EXPECT_EQ(c->eyeShadowRenderer->color, engine::Color(1, 0, 0, 1));
    c->OnRoseMakeUpChange(1);
    EXPECT_EQ(c->roseMakeUpRenderer->color, engine::Color(0, 1, 0, 1));
}

TEST_F(CharacterItems, AnIdOutsideTheTableIsLoggedAndChangesNothing) {
    BuildScene();
    // A valid choice comes first, so that an unchanged sprite can be told apart from one that was
    // never set.
    c->OnLipChange(1);
    c->OnLipChange(7);
    EXPECT_EQ(SpriteName(c->defaultLipsRenderer), "lipD1");
    EXPECT_TRUE(h.LoggedContaining("no item 7"));
}

// One accessory slot as data: the method that chooses an item, the renderer it drives, the scale
// it grows to and the start of its sprite names. Member pointers let a single test body serve all
// the slots.
struct AccessoryCase {
    const char* name;
    // Takes the new id and then the previously chosen one. Equal ids mean the item is taken off;
    // -1 stands for no earlier choice.
    void (CharacterController::*choose)(int, int);
    engine::SpriteRenderer* CharacterController::*renderer;
    Vec3 natural;
    const char* spritePrefix;
};
// Test listings show the slot's name rather than the bytes of the case.
void PrintTo(const AccessoryCase& c, std::ostream* os) { *os << c.name; }

class AccessoryToggle : public CharacterScene, public ::testing::WithParamInterface<AccessoryCase> {};

// Follows one slot through first choice, swap and removal. The caller supplies the previous id
// each time, so the sequence is (1, -1), (2, 1), (2, 2).
TEST_P(AccessoryToggle, GrowsInOnFirstChoiceAndComesOffAtOnceWhenChosenAgain) {
    const AccessoryCase& p = GetParam();
    BuildScene();
    engine::SpriteRenderer* r = c->*p.renderer;

    // Through std::invoke: GCC 12's vptr check on `(member->*pmf)(...)` tests a stray address
    // instead of the fixture and reports a broken object that is not there.
    std::invoke(p.choose, c, 1, -1);
    EXPECT_TRUE(r->gameObject().activeSelf());
    // The item is already active at zero scale, before any time passes, so it never flashes at
    // full size before growing.
    ExpectVec(r->transform().localScale(), {0, 0, 0});
    EXPECT_EQ(SpriteName(r), std::string(p.spritePrefix) + "1");
    h.Advance(0.25);
    const float half = r->transform().localScale().x;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, p.natural.x);
    // 0.55 seconds have now passed since the choice, by which time the growth must be complete.
    h.Advance(0.3);
    ExpectVec(r->transform().localScale(), p.natural);

    std::invoke(p.choose, c, 2, 1);  // another one: swapped, still worn
    EXPECT_TRUE(r->gameObject().activeSelf());
    EXPECT_EQ(SpriteName(r), std::string(p.spritePrefix) + "2");
    h.Advance(0.6);
    ExpectVec(r->transform().localScale(), p.natural);

    std::invoke(p.choose, c, 2, 2);  // the same one again: off in the same step
    // No time is advanced after the call, so removal has to be immediate and cannot wait for a
    // shrinking tween.
    EXPECT_FALSE(r->gameObject().activeSelf());
}

// The hat appears twice because one method drives both its front and back renderers, each with its
// own natural scale and sprites.
INSTANTIATE_TEST_SUITE_P(
    Slots, AccessoryToggle,
    ::testing::Values(
        AccessoryCase{"Hat", &CharacterController::OnHatChange, &CharacterController::hatFrontRenderer, {1.2f, 1.1f, 1}, "hatF"},
        AccessoryCase{"HatBack", &CharacterController::OnHatChange, &CharacterController::hatBackRenderer, {0.9f, 0.8f, 1}, "hatB"},
        AccessoryCase{"Necklace", &CharacterController::OnNakelaceChange, &CharacterController::nakelaceRenderer, {1.5f, 1.5f, 1}, "neck"},
        AccessoryCase{"Sunglasses", &CharacterController::OnSunglassChange, &CharacterController::sunglassRenderer, {0.7f, 0.7f, 1}, "sun"}),
    [](const ::testing::TestParamInfo<AccessoryCase>& i) { return i.param.name; });

TEST_F(CharacterItems, SameDressTwiceBringsBackHerOwnOutfit) {
    BuildScene();
    // The character's id selects the outfit she returns to: with 0, taking the dress off gives
    // top0 and skirt0 and not an empty sprite.
    c->chatacterId = 0;
    c->OnDressChange(2, -1);
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[0]), "top2");
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[1]), "skirt2");
    c->OnDressChange(1, 2);
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[0]), "top1");
    c->OnDressChange(1, 1);
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[0]), "top0");
    EXPECT_EQ(SpriteName(c->dressComponentsRenderer[1]), "skirt0");
}

using CharacterFraming = CharacterScene;

// Each framing starts from the one before it. Page 7 halves width and height to 0.05 and raises
// the parent to 2.0, so page 6 must set the scale back to 0.1 itself as well as moving to 0.8.
TEST_F(CharacterFraming, Pages6And7ReframeTheParentAndResetReturnsIt) {
    BuildScene();
    FinishEntry();
    c->OnCharacterPhotoShootState(7);
    // The extra frame makes sure a one-second tween has reached its end despite rounding in the
    // frame times.
    h.Advance(1.0 + h.frameTime());
    ExpectVec(frame->transform().localScale(), {0.05f, 0.05f, 0.1f});
    EXPECT_NEAR(frame->transform().position().y, 2.0f, 1e-4f);

    c->OnCharacterPhotoShootState(6);
    h.Advance(1.0 + h.frameTime());
    ExpectVec(frame->transform().localScale(), {0.1f, 0.1f, 0.1f});
    EXPECT_NEAR(frame->transform().position().y, 0.8f, 1e-4f);

    c->ResetCharacterTransform();
    h.Advance(1.0 + h.frameTime());
    ExpectVec(frame->transform().localScale(), {0.1f, 0.1f, 0.1f});
    EXPECT_NEAR(frame->transform().position().y, 0.0f, 1e-4f);
}

TEST_F(CharacterFraming, OtherPagesChangeNothing) {
    BuildScene();
    FinishEntry();
    for (int page : {5, 0, 8, -1}) {
        // Comparing the number of running tweens also catches one that moves the frame to where it
        // already is, which the position check below would miss.
        const int before = engine::Tweens::ActiveCount();
        c->OnCharacterPhotoShootState(page);
        EXPECT_EQ(engine::Tweens::ActiveCount(), before) << page;
    }
    h.Advance(1.0);
    ExpectVec(frame->transform().localScale(), {0.1f, 0.1f, 0.1f});
    ExpectVec(frame->transform().position(), {0, 0, 0});
}

}  // namespace
}  // namespace tresselle::testing

namespace tresselle::testing {
namespace {

using engine::Vec3;
using Tool = HairController::Tool;

// The salon with its tool controller, built before the character as the scene does.
class CharacterEyes : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        // Has to be assigned before BuildScene, which runs it; the tests rely on tools being set
        // once SetUp returns.
        extra = [this] { tools = engine::World::Get().Create("HairController")->AddComponent<HairController>(); };
        BuildScene();
    }
    // Closed means that the first four eye parts are hidden, the fifth is shown and the animator
    // is off. This is not simply the opposite of EyesOpen: in a half-switched state both return
    // false, which is why tests check the two separately.
    bool EyesClosed() const {
        for (int k = 0; k < 4; ++k)
            if (c->eyeComponents[k]->activeSelf()) return false;
        return c->eyeComponents[4]->activeSelf() && !animator->enabled();
    }
    bool EyesOpen() const {
        for (int k = 0; k < 4; ++k)
            if (!c->eyeComponents[k]->activeSelf()) return false;
        return !c->eyeComponents[4]->activeSelf() && animator->enabled();
    }
    HairController* tools = nullptr;
};

// The expected reaction to one tool. The two flags are independent: towel, comb, lipstick and hat
// cause neither reaction, and no tool in the list causes both.
struct ToolCase {
    Tool tool;
    bool closesEyes;
    bool pupilsFollow;
};
void PrintTo(const ToolCase& c, std::ostream* os) { *os << HairController::ToolName(c.tool); }

class CharacterEyesByTool : public CharacterEyes, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(CharacterEyesByTool, PressOnHerClosesTheEyesOnlyForWashingAndColouringTools) {
    tools->SetCurrentTool(GetParam().tool);
    h.PressWorld({0.5f, 2.0f});
    h.Step();
    EXPECT_EQ(EyesClosed(), GetParam().closesEyes);
    EXPECT_EQ(EyesOpen(), !GetParam().closesEyes);
    h.Release();
    h.Step();
    // Applies to each tool, so a release must restore the eyes where they closed and leave them
    // open where they did not.
    EXPECT_TRUE(EyesOpen());
}

TEST_P(CharacterEyesByTool, PupilsDriftTowardsTheFingerOnlyForTheCuttingAndStylingTools) {
    tools->SetCurrentTool(GetParam().tool);
    // Read with no frame in between, so the flag has to follow the tool change at once.
    EXPECT_EQ(c->isThisToolSelected, GetParam().pupilsFollow);
    // Finger up and to the right of the eyes: the target clamps to (0.5, 0.5).
    h.PressWorld({2.0f, 4.0f});
    h.Step(10);
    const Vec3 p = c->eyeBall->transform().localPosition();
    // Each frame covers 8% of the remaining distance, leaving 0.92 of it. After ten frames about
    // 0.434 is left, so a pupil heading for 0.5 stands near 0.283.
    const float expected = GetParam().pupilsFollow ? 0.5f * (1.0f - std::pow(0.92f, 10.0f)) : 0.0f;
    EXPECT_NEAR(p.x, expected, 1e-4f);
    EXPECT_NEAR(p.y, expected, 1e-4f);
    EXPECT_EQ(p.z, 0.0f);
    h.Release();
    h.Step();
    // The release puts the pupils back in the centre within one frame; they do not drift back the
    // way they drifted out.
    EXPECT_EQ(c->eyeBall->transform().localPosition(), Vec3(0, 0, 0));
}

// Tool::None counts among the tools the pupils follow, so empty hands must not be treated as a
// reason to keep them still.
INSTANTIATE_TEST_SUITE_P(
    Tools, CharacterEyesByTool,
    ::testing::Values(ToolCase{Tool::None, false, true}, ToolCase{Tool::Shampoo, true, false},
                      ToolCase{Tool::HairDrier, false, true}, ToolCase{Tool::Towel, false, false},
                      ToolCase{Tool::Scissor, false, true}, ToolCase{Tool::Comb, false, false},
                      ToolCase{Tool::HairGenerator, true, false}, ToolCase{Tool::Trimmer, false, true},
                      ToolCase{Tool::HairStraightner, false, true}, ToolCase{Tool::HairCurler, false, true},
                      ToolCase{Tool::ExtraHairCurler, false, true}, ToolCase{Tool::BraidHair, false, true},
                      ToolCase{Tool::HairColor, true, false}, ToolCase{Tool::Lipstick, false, false},
                      ToolCase{Tool::Hat, false, false}, ToolCase{Tool::Shower, true, false}),
    [](const ::testing::TestParamInfo<ToolCase>& i) { return std::string(HairController::ToolName(i.param.tool)); });

TEST_F(CharacterEyes, PressesOutsideTheSalonAreaLeaveTheEyesOpen) {
    tools->SetCurrentTool(Tool::Shampoo);
    // Covers both edges and a point beyond each. The limits themselves, 4.8 and -0.5, count as
    // outside.
    for (engine::Vec2 at : {engine::Vec2{0, 4.9f}, engine::Vec2{0, 4.8f}, engine::Vec2{0, -0.5f}, engine::Vec2{0, -0.6f}}) {
        h.PressWorld(at);
        h.Step();
        EXPECT_TRUE(EyesOpen()) << at.y;
        h.Release();
        h.Step();
    }
    // A press just inside the upper limit closes the eyes, which shows that the earlier presses
    // failed because of their position and not because of the tool.
    h.PressWorld({0, 4.7f});
    h.Step();
    EXPECT_TRUE(EyesClosed());
}

TEST_F(CharacterEyes, ReleaseReopensTheEyesWhateverTheToolHasBecome) {
    tools->SetCurrentTool(Tool::HairColor);
    h.PressWorld({0, 2.0f});
    h.Step();
    ASSERT_TRUE(EyesClosed());
    h.Step(20);
    EXPECT_TRUE(EyesClosed());  // closed for as long as the finger stays down
    tools->SetCurrentTool(Tool::Comb);
    // The finger also leaves the salon area before lifting, so reopening may depend neither on the
    // current tool nor on where the release happens.
    h.MoveWorld({3.5f, -0.8f});
    h.Release();
    h.Step();
    EXPECT_TRUE(EyesOpen());
}

TEST_F(CharacterEyes, ReleaseDuringTheEntryWalkStartsTheAnimatorAtOnce) {
    // Turned off by hand while the walk is still running, so that the release is what turns it on
    // again.
    animator->SetEnabled(false);
    h.TapWorld({0, 2.0f});
    EXPECT_TRUE(animator->enabled());
    // Still false, which confirms that the walk had not ended and so was not what enabled the
    // animator.
    EXPECT_FALSE(manager->isPageChangeReady);
}

// The scissor is a tool the pupils do follow, and the finger is off to the side, so the height
// below -0.5 is the one thing keeping them centred.
TEST_F(CharacterEyes, PupilsStayPutWhenTheFingerIsBelowTheSalonArea) {
    tools->SetCurrentTool(Tool::Scissor);
    h.PressWorld({1.0f, -0.6f});
    h.Step(5);
    EXPECT_EQ(c->eyeBall->transform().localPosition(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace tresselle::testing
