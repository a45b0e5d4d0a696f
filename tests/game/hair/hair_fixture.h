#pragma once
// A small hand-made salon for the strand tests: the touch dispatcher, a game manager holding a
// current record, the main camera, the tool controller, the falling-hair pool, a stand-in
// character carrying the hair art, and a few strands under a "Hair" container.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/character/main_character.h"
#include "game/core/character_data_holder.h"
#include "game/core/game_manager.h"
#include "game/hair/falling_hair_templates.h"
#include "game/hair/hair_fall.h"
#include "game/hair/hair.h"
#include "game/hair/hair_animation.h"
#include "game/hair/hair_components.h"
#include "game/hair/object_pool.h"
#include "game/input/game_play_input_handler.h"
#include "game/tools/hair_controller.h"
#include "game/tools/shampoo_bubble.h"
#include "support/harness.h"

namespace tresselle::testing {

using engine::Vec2;
using engine::Vec3;
using Tool = HairController::Tool;

// The stand-in for the salon character: only what strands read (the live instance and the art).
class TestCharacter : public MainCharacter {};

// A named sprite of `h` x 1 world units, pivot at the bottom centre unless told.
inline engine::SpritePtr StrandSprite(const std::string& name, float heightUnits = 1.96f,
                                      engine::Vec2 pivot = {0.5f, 0.0f}) {
    static const auto tex = engine::Texture::FromPixels(1, 20, std::vector<std::uint8_t>(20 * 4, 255));
    auto s = engine::Sprite::Create(tex, engine::RectI{0, 0, 1, 20}, pivot, 20.0f / heightUnits);
    s->name = name;
    return s;
}

inline std::shared_ptr<HairComponents> TestArt() {
    auto a = std::make_shared<HairComponents>();
    a->defaultHair = StrandSprite("defaultHair");
    a->defaultRotateHair = StrandSprite("defaultRotateHair");
    a->straightHair = StrandSprite("straightHair");
    a->curlHair = StrandSprite("curlHair");
    a->curlRotateHair = StrandSprite("curlRotateHair");
    a->extraCurlHair = StrandSprite("extraCurlHair");
    a->extraCurlRotateHair = StrandSprite("extraCurlRotateHair");
    a->braidHair = StrandSprite("braidHair");
    a->animationSpritesForDefault = {StrandSprite("flutterDefault0"), StrandSprite("flutterDefault1")};
    a->animationSpritesForStraight = {StrandSprite("flutterStraight0"), StrandSprite("flutterStraight1")};
    a->animationSpritesForCurl = {StrandSprite("flutterCurl0"), StrandSprite("flutterCurl1")};
    a->animationSpritesForExtraCurl = {StrandSprite("flutterExtraCurl0"), StrandSprite("flutterExtraCurl1")};
    a->animationSpritesForBraid = {StrandSprite("flutterBraid0"), StrandSprite("flutterBraid1")};
    return a;
}

inline std::string SpriteName(const engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : ""; }

inline std::shared_ptr<engine::Template> BubbleTemplate() {
    auto t = std::make_shared<engine::Template>();
    t->name = "Bubble";
    t->build = [](engine::SceneObject& root) {
        auto* r = root.AddComponent<engine::SpriteRenderer>();
        r->sprite = StrandSprite("bubble", 0.2f, {0.5f, 0.5f});
        r->sortingOrder = 34;
        root.AddComponent<ShampooBubble>()->_renderer = r;
    };
    return t;
}

struct StrandSpec {
    Vec3 root{0.0f, 0.0f, 0.0f};  // world position of the root (the container sits at the origin)
    float angle = 180.0f;           // hanging down
    float length = 1.0f;            // y scale
    float width = 1.0f;             // x scale
    int sortingOrder = 12;
    HairAnimation::HairLayer layer = HairAnimation::HairLayer::MiddleLayer;
    HairAnimation::HairSubLayer subLayer = HairAnimation::HairSubLayer::None;
    HairOrientationType orientation = HairOrientationType::None;
    engine::Color color{0.66f, 0.38f, 0.22f, 1.0f};
};

inline void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class HairScene : public ::testing::Test {
protected:
    void SetUp() override {
        holder = std::make_shared<CharacterDataHolder>();
        art = TestArt();
    }

    // Builds the salon with these strands. The record gets one entry per child of the
    // container unless the test filled it already. `fillers` empty objects come first under
    // the container, so the first strand's sibling index is `fillers`.
    void BuildScene(const std::vector<StrandSpec>& specs, int fillers = 0) {
        const std::size_t children = specs.size() + static_cast<std::size_t>(fillers);
        if (holder->characterData.hairDatas.size() < children) holder->characterData.hairDatas.resize(children);
        h.Build([&] {
            engine::World& w = engine::World::Get();
            w.Create("input")->AddComponent<GamePlayInputHandler>();
            manager = w.Create("GameManager")->AddComponent<GameManager>();
            manager->SetCurrentCharacterData(holder);
            w.Create("Main Camera")->AddComponent<engine::Camera>();
            controller = w.Create("HairController")->AddComponent<HairController>();
            controller->bubblePoolCount = 4;
            controller->shampooBubble = {BubbleTemplate()};
            pool = w.Create("Pool")->AddComponent<ObjectPool>();
            pool->objectTemplates = MakeFallingHairTemplates();
            pool->amountToBuffer = poolAmounts;
            engine::SceneObject* chObj = w.Create("Character");
            character = chObj->AddComponent<TestCharacter>();
            character->_hairComponents = art;
            container = w.Create("Hair", &chObj->transform());
            for (int k = 0; k < fillers; ++k) w.Create("Filler", &container->transform());
            for (const StrandSpec& s : specs) {
                engine::SceneObject* o =
                    w.Create("Strand" + std::to_string(strands.size()), &container->transform());
                o->transform().SetLocalPosition(s.root);
                o->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, s.angle));
                o->transform().SetLocalScale(Vec3(s.width, s.length, 1.0f));
                auto* r = o->AddComponent<engine::SpriteRenderer>();
                r->sprite = s.orientation == HairOrientationType::Flip ? art->defaultRotateHair : art->defaultHair;
                r->color = s.color;
                r->sortingOrder = s.sortingOrder;
                Hair* hair = o->AddComponent<Hair>();
                hair->hairOrientationType = s.orientation;
                auto* anim = o->AddComponent<HairAnimation>();
                anim->hairLayer = s.layer;
                anim->hairSubLayer = s.subLayer;
                strands.push_back(hair);
            }
        });
        h.Step();  // Start: strands set themselves up
    }

    void Select(Tool t) { controller->SetCurrentTool(t); }
    void Press(Vec2 p) {
        h.PressWorld(p);
        h.Step();
    }
    void Move(Vec2 p) {
        h.MoveWorld(p);
        h.Step();
    }
    void Lift() {
        h.Release();
        h.Step();
    }
    // Press, hold one more frame at the same point, release.
    void Stroke(Vec2 p) {
        Press(p);
        Lift();
    }

    HairData& Entry(int i) { return holder->characterData.hairDatas[static_cast<std::size_t>(i)]; }
    Hair* S(int i) { return strands[static_cast<std::size_t>(i)]; }
    engine::Transform& T(int i) { return S(i)->transform(); }
    float Length(int i) { return T(i).localScale().y; }
    float Angle(int i) { return T(i).eulerAngles().z; }
    CharacterData& Record() { return holder->characterData; }

    // Every active falling piece in the scene (pooled copies are inactive and not counted).
    std::vector<engine::SceneObject*> FallingPieces() {
        std::vector<engine::SceneObject*> out;
        for (HairFall* f : engine::World::Get().FindObjectsOfType<HairFall>())
            if (!f->gameObject().IsPendingDestroy()) out.push_back(&f->gameObject());
        return out;
    }

    engine::testing::SceneHarness h;
    std::shared_ptr<CharacterDataHolder> holder;
    std::shared_ptr<HairComponents> art;
    std::vector<int> poolAmounts{2, 2, 2, 2, 2};
    GameManager* manager = nullptr;
    HairController* controller = nullptr;
    ObjectPool* pool = nullptr;
    TestCharacter* character = nullptr;
    engine::SceneObject* container = nullptr;
    std::vector<Hair*> strands;
};

}  // namespace tresselle::testing
