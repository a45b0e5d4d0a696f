#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/character/character_controller.h"
#include "game/character/character_manager.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/hair/hair.h"
#include "game/hair/hair_animation.h"
#include "game/input/game_play_input_handler.h"
#include "game/tools/hair_controller.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::Resources;
using engine::Vec3;

constexpr int kStrands = 49;

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The salon as the gameplay scene sets it up for character 0, with the real template.
class CharacterZero : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCharacterContent();
        builtIn = Resources::Load<CharacterDataHolder>("CharacterData/Character_0");
        ASSERT_TRUE(builtIn);
    }

    // `record` is the current record; by default the built-in one, as for a first visit.
    void Visit(std::shared_ptr<CharacterDataHolder> record = nullptr) {
        h.Build([&] {
            engine::World::Get().Create("input")->AddComponent<GamePlayInputHandler>();
            manager = engine::World::Get().Create("GameManager")->AddComponent<GameManager>();
            manager->_isDebugEnabled = true;
            manager->selectedCharacterID = 0;
            manager->SetCurrentCharacterData(record ? record : builtIn);
            engine::World::Get().Create("Main Camera")->AddComponent<engine::Camera>();
            tools = engine::World::Get().Create("HairController")->AddComponent<HairController>();
            stage = engine::World::Get().Create("CharacterManager");
            stage->AddComponent<CharacterManager>();
        });
        h.Step(2);  // the manager instantiates her, then she and her strands start
        c = manager->characterController.get();
        ASSERT_NE(c, nullptr);
        hair = c->transform().Find("Head/Hair");
        ASSERT_NE(hair, nullptr);
    }

    Hair* Strand(int k) const { return hair->GetChild(k)->gameObject().GetComponent<Hair>(); }

    engine::testing::SceneHarness h;
    std::shared_ptr<CharacterDataHolder> builtIn;
    GameManager* manager = nullptr;
    HairController* tools = nullptr;
    engine::SceneObject* stage = nullptr;
    CharacterController* c = nullptr;
    engine::Transform* hair = nullptr;
};

TEST_F(CharacterZero, TemplateFillsEveryReferenceOfTheController) {
    Visit();
    ASSERT_EQ(stage->transform().childCount(), 1);
    engine::Transform& frame = *stage->transform().GetChild(0);
    EXPECT_EQ(frame.gameObject().name(), "Frame(Clone)");
    EXPECT_EQ(c->transform().parent(), &frame);
    ExpectNear(frame.localScale(), Vec3(0.1f), 1e-6f, "frame scale");

    EXPECT_EQ(MainCharacter::_Instance, c);
    EXPECT_TRUE(c->callInLateUpdates);
    EXPECT_EQ(c->chatacterId, 0);
    EXPECT_FLOAT_EQ(c->DefaultHairHeight, 1.96f);
    for (engine::SpriteRenderer* r :
         {c->eyeShadowRenderer, c->roseMakeUpRenderer, c->eyeLashRenderer, c->eyeBrowLeftRenderer,
          c->eyeBrowRightRenderer, c->hatFrontRenderer, c->hatBackRenderer, c->nakelaceRenderer, c->sunglassRenderer,
          c->defaultLipsRenderer, c->kissLipsRenderer, c->sadLipsRenderer, c->surpriseLipsRenderer, c->smileLipsRenderer})
        EXPECT_NE(r, nullptr);
    ASSERT_EQ(c->dressComponentsRenderer.size(), 2u);
    EXPECT_EQ(c->dressComponentsRenderer[0]->gameObject().name(), "DressTop");
    EXPECT_EQ(c->dressComponentsRenderer[1]->gameObject().name(), "DressSkirt");
    ASSERT_EQ(c->eyeComponents.size(), 5u);
    for (auto* part : c->eyeComponents) EXPECT_NE(part, nullptr);
    EXPECT_EQ(c->eyeComponents[4]->name(), "EyesClosed");
    EXPECT_FALSE(c->eyeComponents[4]->activeSelf());
    ASSERT_NE(c->eyeBall, nullptr);
    EXPECT_EQ(c->eyeBall->name(), "EyeBall");
    EXPECT_EQ(c->eyeLashRenderer->gameObject().name(), "EyeLashes");
    EXPECT_EQ(c->sunglassRenderer->sortingOrder, 28);
    EXPECT_FALSE(c->hatFrontRenderer->gameObject().activeSelf());
    EXPECT_EQ(c->hatFrontRenderer->sprite, nullptr);

    ASSERT_NE(c->characterAnimator, nullptr);
    EXPECT_EQ(manager->characterAnimator.get(), c->characterAnimator);
    EXPECT_NE(c->characterAnimator->controller, nullptr);

    const auto& art = c->hairComponents();
    ASSERT_NE(art, nullptr);
    for (const auto& s : {art->defaultHair, art->defaultRotateHair, art->straightHair, art->curlHair,
                          art->curlRotateHair, art->extraCurlHair, art->extraCurlRotateHair, art->braidHair})
        EXPECT_NE(s, nullptr);
    for (const auto* frames : {&art->animationSpritesForDefault, &art->animationSpritesForStraight,
                               &art->animationSpritesForCurl, &art->animationSpritesForExtraCurl,
                               &art->animationSpritesForBraid}) {
        ASSERT_EQ(frames->size(), 2u);
        for (const auto& s : *frames) EXPECT_NE(s, nullptr);
    }
}

TEST_F(CharacterZero, EveryItemTableHasAtLeastThreeLoadedEntries) {
    Visit();
    std::vector<std::pair<std::string, std::shared_ptr<GamesData>>> tables = {
        {"dressTop", c->dressComponentsData.at(0)}, {"dressSkirt", c->dressComponentsData.at(1)},
        {"eyelashes", c->eyeLash}, {"eyebrowLeft", c->eyeBrowLeft}, {"eyebrowRight", c->eyeBrowRight},
        {"hatFront", c->hatFront}, {"hatBack", c->hatBack}, {"necklace", c->nakelaces},
        {"sunglasses", c->sunglasses}, {"lipDefault", c->defaultLips}, {"lipKiss", c->kissLips},
        {"lipSad", c->sadLips}, {"lipSurprise", c->surpriseLips}, {"lipSmile", c->smileLips}};
    for (const auto& [name, t] : tables) {
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GE(t->gameData.size(), 3u) << name;
        for (const auto& d : t->gameData) EXPECT_NE(d.sprite, nullptr) << name;
        // The same shared table the item buttons load by path.
        EXPECT_EQ(t, Resources::Load<GamesData>(ItemTablePath(0, name))) << name;
    }
    for (const auto& t : {c->eyeShadow, c->roseMakeUp}) {
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->gameColorData.size(), 3u);
    }
    const auto hatIcons = Resources::Load<GamesData>(ItemTablePath(0, "icons/hat"));
    ASSERT_NE(hatIcons, nullptr);
    EXPECT_EQ(hatIcons->gameData.size(), c->hatFront->gameData.size());
    // Her own outfit is dress 0.
    EXPECT_EQ(c->dressComponentsRenderer[0]->sprite, c->dressComponentsData[0]->gameData[c->chatacterId].sprite);
}

TEST_F(CharacterZero, StrandsHangUnderTheHairContainerInHairIdOrder) {
    Visit();
    ASSERT_EQ(hair->childCount(), kStrands);
    ASSERT_EQ(static_cast<int>(tools->AllHair.size()), kStrands);
    for (int k = 0; k < kStrands; ++k) {
        Hair* strand = Strand(k);
        ASSERT_NE(strand, nullptr) << k;
        EXPECT_EQ(strand->hairId, k);
        EXPECT_EQ(tools->AllHair[k], strand);
        auto* r = strand->gameObject().GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sprite, strand->hairOrientationType == HairOrientationType::Flip ? c->hairComponents()->defaultRotateHair
                                                                                      : c->hairComponents()->defaultHair);
        EXPECT_EQ(r->color, engine::Color(0.66f, 0.38f, 0.22f, 1.0f));
        EXPECT_NE(strand->gameObject().GetComponent<HairAnimation>(), nullptr);
    }
    // Spot checks against hair.json: strand 1 is a flipped back strand, 0 an unflipped one.
    EXPECT_EQ(Strand(0)->hairOrientationType, HairOrientationType::None);
    EXPECT_EQ(Strand(1)->hairOrientationType, HairOrientationType::Flip);
    EXPECT_EQ(Strand(1)->gameObject().GetComponent<HairAnimation>()->hairLayer, HairAnimation::HairLayer::BackLayer);
    EXPECT_EQ(Strand(1)->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, -9);
    ExpectNear(Strand(1)->transform().localScale(), {1.45f, 1.42f, 1.0f}, 1e-6f, "strand 1 scale");
    EXPECT_NEAR(Strand(1)->transform().localEulerAngles().z, 189.8f, 1e-3f);
}

TEST_F(CharacterZero, BuiltInRecordHoldsWhatEveryFreshStrandSaves) {
    const CharacterData before = builtIn->characterData;
    ASSERT_EQ(static_cast<int>(before.hairDatas.size()), kStrands);
    EXPECT_FALSE(before.isCharacterDataUpdate);
    Visit();
    // On a fresh look every strand has now written itself into its entry.
    const auto& after = builtIn->characterData.hairDatas;
    ASSERT_EQ(static_cast<int>(after.size()), kStrands);
    for (int k = 0; k < kStrands; ++k) {
        const HairData& want = before.hairDatas[k];
        const HairData& got = after[k];
        const std::string at = "strand " + std::to_string(k);
        EXPECT_EQ(want.hairID, k) << at;
        EXPECT_EQ(got.hairID, want.hairID) << at;
        EXPECT_EQ(got.isRenderEnable, want.isRenderEnable) << at;
        EXPECT_EQ(got.hairType, want.hairType) << at;
        EXPECT_EQ(got.hairOrientationType, want.hairOrientationType) << at;
        ExpectNear(got.hairSize, want.hairSize, 1e-5f, at + " size");
        ExpectNear(got.hairRotation, want.hairRotation, 1e-3f, at + " rotation");
        ExpectNear(got.hairPosition, want.hairPosition, 1e-5f, at + " position");
        EXPECT_EQ(got.hairColor, want.hairColor) << at;
        EXPECT_EQ(got.hairOrderLayer, want.hairOrderLayer) << at;
        EXPECT_FLOAT_EQ(got.yScale, want.yScale) << at;
    }
    // Strand 42 sits 0.042 deeper than its layout position: the depth offset is in the record too.
    EXPECT_NEAR(before.hairDatas[42].hairPosition.z, 0.042f, 1e-6f);
}

TEST_F(CharacterZero, StartsOffStageAndWalksOntoHerMark) {
    Visit();
    // Two frames in: still off stage at the layout's start, the first leg only just begun.
    EXPECT_LT(c->transform().position().x, -4.6f);
    EXPECT_NEAR(c->transform().position().y, -0.4f, 1e-5f);
    EXPECT_EQ(c->characterAnimator->GetCurrentStateName(), "Entry");
    h.Advance(2.3);
    ExpectNear(c->transform().position(), {0, 0, 0}, 1e-4f, "end");
    EXPECT_TRUE(manager->isPageChangeReady);
    EXPECT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0));
}

TEST_F(CharacterZero, ReactionTriggersAllReturnToIdle) {
    Visit();
    h.Advance(2.5);
    for (const char* trigger : {"Idle2", "Claping", "WaveLeftHand", "WaveRightHand", "Surprise", "PageSwap", "Entry",
                                "FlyingKiss", "Camera", "Happy"}) {
        ASSERT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0)) << trigger;
        c->characterAnimator->SetTrigger(trigger);
        h.Step();
        EXPECT_EQ(c->characterAnimator->GetCurrentStateName(), trigger);
    }
    EXPECT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0));
    for (const auto& line : h.logLines()) EXPECT_EQ(line.find("ANIM:"), std::string::npos) << line;
}

TEST_F(CharacterZero, SavedLookComesBackOnTheNextVisit) {
    auto saved = std::make_shared<CharacterDataHolder>(*builtIn);
    CharacterData& r = saved->characterData;
    r.isCharacterDataUpdate = true;
    r.isHatIdUpdate = true, r.hatID = 2;
    r.isDressIdUpdate = true, r.dressID = 1;
    r.isLipsticIdUpdate = true, r.lipstickID = 2;
    r.isSunglassIdUpdate = true, r.sunGlassID = 1, r.sunglassSortingOrder = 33;
    r.hairDatas[5].hairSize.y = 0.6f;
    r.hairDatas[5].yScale = 0.6f;
    r.hairDatas[6].isRenderEnable = false;
    Visit(saved);

    EXPECT_TRUE(c->hatFrontRenderer->gameObject().activeSelf());
    EXPECT_EQ(c->hatFrontRenderer->sprite, c->hatFront->gameData[2].sprite);
    EXPECT_EQ(c->hatBackRenderer->sprite, c->hatBack->gameData[2].sprite);
    EXPECT_EQ(c->dressComponentsRenderer[1]->sprite, c->dressComponentsData[1]->gameData[1].sprite);
    EXPECT_EQ(c->smileLipsRenderer->sprite, c->smileLips->gameData[2].sprite);
    EXPECT_EQ(c->sunglassRenderer->sortingOrder, 33);
    EXPECT_NEAR(Strand(5)->transform().localScale().y, 0.6f, 1e-6f);
    EXPECT_FALSE(Strand(6)->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(saved->characterData.isHatIdUpdate);
}

TEST_F(CharacterZero, EachVisitBuildsAFreshCharacter) {
    Visit();
    engine::Destroy(&stage->transform().GetChild(0)->gameObject());
    h.Step();
    EXPECT_EQ(MainCharacter::_Instance, nullptr);
    const auto t = Resources::Load<engine::Template>("GameplayCharacter/0");
    ASSERT_NE(t, nullptr);
    engine::World::Get().Instantiate(*t, &stage->transform());
    h.Step(2);
    ASSERT_NE(manager->characterController.get(), nullptr);
    EXPECT_EQ(manager->characterController->transform().Find("Head/Hair")->childCount(), kStrands);
}

TEST_F(CharacterZero, ShampooOnHerHeadShowsTheClosedEyesUntilRelease) {
    Visit();
    h.Advance(2.5);
    engine::SceneObject& closed = c->transform().Find("Head/Eyes/EyesClosed")->gameObject();
    engine::SceneObject& open = c->transform().Find("Head/Eyes/EyesOpen")->gameObject();
    tools->SetCurrentTool(HairController::Tool::Shampoo);
    h.PressWorld({0.3f, 2.6f});
    h.Step(30);  // long enough for the idle's blink to have come round if the animator ran
    EXPECT_TRUE(closed.activeSelf());
    EXPECT_FALSE(open.activeSelf());
    EXPECT_FALSE(c->characterAnimator->enabled());
    h.Release();
    h.Step();
    EXPECT_FALSE(closed.activeSelf());
    EXPECT_TRUE(open.activeSelf());
    EXPECT_TRUE(c->characterAnimator->enabled());
}

TEST_F(CharacterZero, PhotoPagesReframeHerFrame) {
    Visit();
    h.Advance(2.5);
    engine::Transform& frame = *c->transform().parent();
    c->OnCharacterPhotoShootState(7);
    h.Advance(1.05);
    ExpectNear(frame.localScale(), {0.05f, 0.05f, 0.1f}, 1e-5f, "page 7");
    EXPECT_NEAR(c->transform().position().y, 2.0f, 1e-4f);
    c->OnCharacterPhotoShootState(5);
    h.Advance(1.05);
    ExpectNear(frame.localScale(), {0.05f, 0.05f, 0.1f}, 1e-5f, "page 5");
    c->ResetCharacterTransform();
    h.Advance(1.05);
    ExpectNear(frame.localScale(), Vec3(0.1f), 1e-5f, "reset");
    EXPECT_NEAR(c->transform().position().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace tresselle
