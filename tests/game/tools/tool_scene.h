#pragma once
// A small salon for the tool tests: a camera, the input dispatcher, the game manager with a
// character record, the audio manager, a stand-in character that only has its sunglasses, and
// the tool controller with the real bubble templates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_manager_builder.h"
#include "game/audio/audio_player.h"
#include "game/character/character_controller.h"
#include "game/core/character_data_holder.h"
#include "game/core/game_manager.h"
#include "game/input/game_play_input_handler.h"
#include "game/tools/hair_controller.h"
#include "game/tools/shampoo_bubble.h"
#include "game/tools/tool_content.h"
#include "support/harness.h"

namespace tresselle::testing {

struct ToolSceneOptions {
    std::vector<std::shared_ptr<engine::Template>> templates = MakeBubbleTemplates();
    int poolCount = 150;
};

class ToolScene : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<engine::testing::SceneHarness>();
        engine::Resources::SetAssetRoot(TRE_ASSET_DIR);
    }
    void TearDown() override { h.reset(); }

    // Builds the scene; `extra` runs inside the same build scope, after the controller.
    void Make(ToolSceneOptions options = {}, const std::function<void()>& extra = {}) {
        h->Build([&] {
            engine::World& w = engine::World::Get();
            w.Create("Main Camera")->AddComponent<engine::Camera>();
            w.Create("Input")->AddComponent<GamePlayInputHandler>();
            engine::SceneObject* gmObject = w.Create("GameManager");
            gm = gmObject->AddComponent<GameManager>();
            gm->_isDebugEnabled = true;  // keeps the log on, which the tests read
            holder = std::make_shared<CharacterDataHolder>();
            gm->SetCurrentCharacterData(holder);
            audio = CreateAudioManager()->GetComponent<AudioManager>();

            engine::SceneObject* hcObject = w.Create("HairController");
            hc = hcObject->AddComponent<HairController>();
            hc->shampooBubble = options.templates;
            hc->bubblePoolCount = options.poolCount;

            engine::SceneObject* character = w.Create("Character");
            engine::SceneObject* glasses = w.Create("Sunglasses", &character->transform());
            sunglasses = glasses->AddComponent<engine::SpriteRenderer>();
            sunglasses->sortingOrder = 28;
            character->AddComponent<CharacterController>()->sunglassRenderer = sunglasses;
            if (extra) extra();
        });
        h->Step();
    }

    CharacterData& record() { return holder->characterData; }

    // The sound a player was asked for.
    static bool Plays(const AudioPlayer* p, SoundData::EAudio id) {
        return p && p->m_AudioPlayerData.audioClip && p->m_AudioPlayerData.audioClip == SoundData::GetAudio(id);
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
    GameManager* gm = nullptr;
    AudioManager* audio = nullptr;
    HairController* hc = nullptr;
    engine::SpriteRenderer* sunglasses = nullptr;
    std::shared_ptr<CharacterDataHolder> holder;
};

}  // namespace tresselle::testing
