/*
 * Keeps one looping track on a player borrowed from the audio manager, and flips the stored
 * "music" setting, where 0 means on. Switching on goes through ChangeBGMusic, which returns the
 * old player before asking for another.
 */
#include "game/audio/back_ground_music.h"

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "game/audio/audio_manager.h"

namespace tresselle {
namespace {
constexpr float kMusicVolume = 0.3f;
}

void BackGroundMusic::Start() { StartBgMusic(); }

void BackGroundMusic::OnDestroy() {
    // When the whole manager goes, Instance is already cleared and the players die with it.
    if (backgroundMusic && AudioManager::Instance) AudioManager::Instance->AddToPool(backgroundMusic.get());
}

void BackGroundMusic::ChangeBGMusic(SoundData::EAudio Audio) {
    AudioManager* manager = AudioManager::Instance;
    if (!manager) {
        engine::Log::Warning("AUDIO: no audio manager for the music");
        return;
    }
    if (backgroundMusic) manager->AddToPool(backgroundMusic.get());
    // Null while music is muted, so the old track is gone and no player is held. With an otherwise
    // empty pool, the player just returned is the one handed back.
    backgroundMusic = manager->Play(Audio, kMusicVolume, true, AudioManager::AudioType::Music);
}

void BackGroundMusic::StopBgMusic() {
    if (engine::Preferences::GetInt("music") != 0) {
        // The setting must be cleared first, because AudioManager::Play reads it and would refuse
        // the track.
        engine::Preferences::SetInt("music", 0);
        ChangeBGMusic(SoundData::EAudio::Background);
    } else {
        if (backgroundMusic)
            if (engine::AudioSource* source = backgroundMusic->audioSource()) source->Stop();
        engine::Preferences::SetInt("music", 1);
    }
}

void BackGroundMusic::StartBgMusic() {
    if (engine::Preferences::GetInt("music") != 0 || !backgroundMusic) return;
    if (engine::AudioSource* source = backgroundMusic->audioSource()) source->Play();
}

}  // namespace tresselle
