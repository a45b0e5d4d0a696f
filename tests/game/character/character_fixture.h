/*
 * Builds a world around one CharacterController whose item tables and renderers are filled by
 * hand, so controller tests need no shipped art. SetUp makes an empty record; a test edits it or
 * sets `extra`, then calls BuildScene, which creates the objects, runs `extra` and steps one frame
 * so the components start. FinishEntry then moves time past the walk-in. The small helpers give
 * sprites predictable names, which lets a test compare a renderer's sprite by text. The raw
 * pointers are null until BuildScene has run and refer to objects created in the world.
 */
#pragma once
// A small salon for the character tests: the touch dispatcher, a game manager with a current
// record, the main camera and a hand-made character with every slot, built the way the real
// template lays her out (Frame at 0.1 holding the Character at 10, who starts off stage).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/character/character_controller.h"
#include "game/core/game_manager.h"
#include "game/input/game_play_input_handler.h"
#include "support/harness.h"

namespace tresselle::testing {

// A distinct 1x1 sprite named after its table entry.
inline engine::SpritePtr TestSprite(const std::string& name) {
    auto s = engine::Sprite::Create(engine::Texture::White(), engine::RectI{0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
    s->name = name;
    return s;
}

// Entry k is named slot plus k, so Table("hatF") holds hatF0, hatF1 and hatF2, and a test can
// expect "hatF2" after choosing index 2.
inline std::shared_ptr<GamesData> Table(const std::string& slot, int entries = 3) {
    auto t = std::make_shared<GamesData>();
    for (int k = 0; k < entries; ++k) t->gameData.push_back(Data{TestSprite(slot + std::to_string(k))});
    return t;
}

// The third colour is half transparent, so a test can tell whether alpha is carried over as well
// as red, green and blue.
inline std::shared_ptr<GameColorData> Colors() {
    auto t = std::make_shared<GameColorData>();
    t->gameColorData = {{{1, 0, 0, 1}}, {{0, 1, 0, 1}}, {{0, 0, 1, 0.5f}}};
    return t;
}

// A null renderer and a renderer without a sprite both give the empty text, so a caller needs no
// null check first.
inline std::string SpriteName(const engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : ""; }

class CharacterScene : public ::testing::Test {
protected:
    void SetUp() override { holder = std::make_shared<CharacterDataHolder>(); }

    // Builds the salon; `before` may edit the record before the character starts.
    void BuildScene() {
        h.Build([&] {
            engine::World::Get().Create("input")->AddComponent<GamePlayInputHandler>();
            manager = engine::World::Get().Create("GameManager")->AddComponent<GameManager>();
            manager->_isDebugEnabled = true;
            // The controller restores or resets from the current record when it starts, so the
            // record must be in place by then.
            manager->SetCurrentCharacterData(holder);
            manager->OnPageButtonEnable = [this](bool on) { pageButtons.push_back(on); };
            engine::World::Get().Create("Main Camera")->AddComponent<engine::Camera>();

            frame = engine::World::Get().Create("Frame");
            frame->transform().SetLocalScale(engine::Vec3(0.1f));
            character = engine::World::Get().Create("Character", &frame->transform());
            // Under the 0.1 frame this is (-4.8, -0.4) in the world, and her own scale of 10
            // brings the total back to 1.
            character->transform().SetLocalPosition({-48, -4, 0});
            character->transform().SetLocalScale(engine::Vec3(10.0f));
            c = character->AddComponent<CharacterController>();
            c->callInLateUpdates = true;
            animator = character->AddComponent<engine::Animator>();

            auto* head = engine::World::Get().Create("Head", &character->transform());
            head->transform().SetLocalPosition({0, 2.3f, 0});
            c->dressComponentsRenderer = {Renderer("DressTop", character), Renderer("DressSkirt", character)};
            c->dressComponentsData = {Table("top"), Table("skirt")};
            c->eyeShadowRenderer = Renderer("EyeShadow", head);
            c->eyeShadow = Colors();
            c->roseMakeUpRenderer = Renderer("Cheeks", head);
            c->roseMakeUp = Colors();
            c->eyeLashRenderer = Renderer("EyeLashes", head);
            c->eyeLash = Table("lash");
            c->eyeBrowLeftRenderer = Renderer("BrowL", head);
            c->eyeBrowRightRenderer = Renderer("BrowR", head);
            c->eyeBrowLeft = Table("browL");
            c->eyeBrowRight = Table("browR");
            // The worn items begin inactive and have scales other than 1, so a change of
            // visibility or scale on putting one on shows up.
            c->hatFrontRenderer = Renderer("HatFront", head, false, {1.2f, 1.1f, 1});
            c->hatBackRenderer = Renderer("HatBack", head, false, {0.9f, 0.8f, 1});
            c->hatFront = Table("hatF");
            c->hatBack = Table("hatB");
            c->nakelaceRenderer = Renderer("Necklace", character, false, {1.5f, 1.5f, 1});
            c->nakelaces = Table("neck");
            c->sunglassRenderer = Renderer("Sunglasses", head, false, {0.7f, 0.7f, 1});
            // 28 is also the default of sunglassSortingOrder in a new record.
            c->sunglassRenderer->sortingOrder = 28;
            c->sunglasses = Table("sun");
            c->defaultLipsRenderer = Renderer("MouthDefault", head);
            c->kissLipsRenderer = Renderer("MouthKiss", head);
            c->sadLipsRenderer = Renderer("MouthSad", head);
            c->surpriseLipsRenderer = Renderer("MouthSurprise", head);
            c->smileLipsRenderer = Renderer("MouthSmile", head);
            c->defaultLips = Table("lipD");
            c->kissLips = Table("lipK");
            c->sadLips = Table("lipSad");
            c->surpriseLips = Table("lipSur");
            c->smileLips = Table("lipSmile");
            for (int k = 0; k < 5; ++k) {
                auto* part = engine::World::Get().Create("Eye" + std::to_string(k), &head->transform());
                // The fifth part starts hidden; it stands for the closed eyes, as index 4 does in
                // the real template.
                part->SetActive(k < 4);
                c->eyeComponents.push_back(part);
            }
            auto* pupilFrame = engine::World::Get().Create("PupilFrame", &c->eyeComponents[0]->transform());
            // 0.1 here and 10 on the eyeball cancel out, so the eyeball keeps the eye's scale
            // while its local position counts in tenths.
            pupilFrame->transform().SetLocalScale({0.1f, 0.1f, 1});
            c->eyeBall = engine::World::Get().Create("EyeBall", &pupilFrame->transform());
            c->eyeBall->transform().SetLocalScale({10, 10, 1});
            // Runs last, so added objects can use `c` and the filled slots and still start in the
            // same frame as her.
            extra();
        });
        h.Step();  // Start: the walk begins, the record is restored or reset
    }

    engine::SpriteRenderer* Renderer(const std::string& name, engine::SceneObject* parent, bool active = true,
                                     engine::Vec3 scale = {1, 1, 1}) {
        auto* o = engine::World::Get().Create(name, &parent->transform());
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        o->SetActive(active);
        return r;
    }

    // Walks her in and lets the walk's completion run.
    void FinishEntry() { h.Advance(2.3); }

    engine::testing::SceneHarness h;
    std::shared_ptr<CharacterDataHolder> holder;
    GameManager* manager = nullptr;
    engine::SceneObject* frame = nullptr;
    engine::SceneObject* character = nullptr;
    CharacterController* c = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<bool> pageButtons;
    // Extra objects a test wants in the same build (a tool controller).
    std::function<void()> extra = [] {};
};

}  // namespace tresselle::testing
