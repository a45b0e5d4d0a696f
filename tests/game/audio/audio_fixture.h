#pragma once
// A scene harness with the audio engine running silent on the dummy driver and the clips read
// from the build's asset folder.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_manager_builder.h"
#include "game/audio/back_ground_music.h"
#include "support/harness.h"

namespace tresselle::testing {

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<engine::testing::SceneHarness>();
        engine::Resources::SetAssetRoot(TRE_ASSET_DIR);
        engine::AudioEngine::Init(/*mute=*/true);
    }
    void TearDown() override {
        // The world and the loaded clips go first, while the mixer that made them is still open.
        h.reset();
        engine::AudioEngine::Shutdown();
        engine::Resources::SetAssetRoot(TRE_ASSET_DIR);
    }

    // Makes the manager as a scene would and runs its first frame.
    AudioManager* MakeManager() {
        engine::SceneObject* object = CreateAudioManager();
        h->Step();
        return object->GetComponent<AudioManager>();
    }

    // Every player under the manager, idle ones included.
    static std::vector<AudioPlayer*> Players(const AudioManager& m) {
        return m.gameObject().GetComponentsInChildren<AudioPlayer>(/*includeInactive=*/true);
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
};

}  // namespace tresselle::testing
