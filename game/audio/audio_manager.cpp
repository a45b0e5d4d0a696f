/*
 * Plays sounds on request after checking the stored settings: a request is dropped first if its
 * type is muted, then if its clip is missing. Short effects go to one shared emitter created in
 * Awake, while sounds the caller may stop take the longest-idle player from the pool, or a new one
 * if the pool is empty. Players come back through AddToPool, which switches them off and lists
 * them for reuse.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"

namespace tresselle {

AudioManager* AudioManager::Instance = nullptr;

void AudioManager::Awake() {
    if (Instance && Instance != this) {
        engine::World::Get().Destroy(&gameObject());
    } else {
        Instance = this;
        engine::World::Get().DontDestroyOnLoad(&gameObject());
    }
    // Seeds 0, meaning on, only where nothing is stored yet, so a choice the user made earlier is
    // kept.
    if (!engine::Preferences::HasKey("music")) engine::Preferences::SetInt("music", 0);
    if (!engine::Preferences::HasKey("sound")) engine::Preferences::SetInt("sound", 0);
    engine::SceneObject* oneShot = engine::World::Get().Create("OneShotAudioPlayer", &transform());
    oneShotAudioSource = oneShot->AddComponent<engine::AudioSource>();
}

void AudioManager::OnDestroy() {
    // A duplicate manager being destroyed must not clear the pointer to the one still in service.
    if (Instance == this) Instance = nullptr;
}

bool AudioManager::IsMuted(AudioType audioType) {
    // Only the value 1 means off; anything else stored counts as on.
    switch (audioType) {
        case AudioType::Sound: return engine::Preferences::GetInt("sound") == 1;
        case AudioType::Music: return engine::Preferences::GetInt("music") == 1;
        case AudioType::None: break;
    }
    return false;
}

void AudioManager::PlayOneShot(SoundData::EAudio id, float volume, AudioType audioType) {
    if (IsMuted(audioType)) return;
    engine::AudioClipPtr clip = SoundData::GetAudio(id);
    if (!clip) return;
    if (!oneShotAudioSource) {
        engine::Log::Warning("AUDIO: the one-shot emitter is gone");
        return;
    }
    oneShotAudioSource->volume = volume;
    oneShotAudioSource->PlayOneShot(clip);
}

AudioPlayer* AudioManager::Play(SoundData::EAudio id, float volume, bool IsLoop, AudioType audioType) {
    if (IsMuted(audioType)) return nullptr;
    engine::AudioClipPtr clip = SoundData::GetAudio(id);
    if (!clip) return nullptr;
    AudioPlayer* pooled = nullptr;
    if (!audioPlayersPool.empty()) {
        // A pooled player destroyed from outside reads null here and a new one is made.
        pooled = audioPlayersPool.front().get();
        // Taken off the list before it plays, so a second request cannot be handed the same
        // player.
        audioPlayersPool.erase(audioPlayersPool.begin());
    }
    AudioPlayerData data;
    data.audioClip = std::move(clip);
    data.loop = IsLoop;
    data.volume = volume;
    // The transform becomes the parent of a newly made player only; a pooled one stays where it
    // is.
    return AudioPlayer::Play(data, &transform(), pooled, nullptr);
}

void AudioManager::AddToPool(AudioPlayer* audioPlayer) {
    if (!audioPlayer) {
        engine::Log::Warning("AUDIO: AddToPool was given no player");
        return;
    }
    // Switching off comes before the duplicate check, so a player already listed is silenced too.
    audioPlayer->gameObject().SetActive(false);
    // A player pooled twice would be handed to two callers at once; it is listed only once.
    const bool listed = std::any_of(audioPlayersPool.begin(), audioPlayersPool.end(),
                                    [audioPlayer](const engine::Ref<AudioPlayer>& p) { return p == audioPlayer; });
    if (!listed) audioPlayersPool.emplace_back(audioPlayer);
}

}  // namespace tresselle
