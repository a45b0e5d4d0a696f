/*
 * Runs a play request on a new or reused player and, when the sound does not loop, sends the
 * player back to the pool by itself. The static Play stores the request and calls PlayAudio, which
 * sets up the emitter and launches the OnComplete routine. A looping player gets no such routine
 * and stays out until someone pools it.
 */
#include "game/audio/audio_player.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

AudioPlayer* AudioPlayer::Play(const AudioPlayerData& audioPlayerData, engine::Transform* parent,
                               AudioPlayer* poolObject, std::function<void()> onComplete) {
    AudioPlayer* player = poolObject;
    if (!player) {
        engine::SceneObject* object = engine::World::Get().Create("AudioPlayer", parent);
        player = object->AddComponent<AudioPlayer>();
    } else {
        // Must come before PlayAudio: pooling left the object inactive, and deactivation is what
        // ends its routines.
        player->gameObject().SetActive(true);
    }
    player->m_AudioPlayerData = audioPlayerData;
    player->m_OnComplete = std::move(onComplete);
    player->PlayAudio();
    return player;
}

void AudioPlayer::PlayAudio() {
    const AudioPlayerData& data = m_AudioPlayerData;
    if (!data.audioClip) return;
    if (!m_AudioSource) m_AudioSource = gameObject().AddComponent<engine::AudioSource>();
    engine::AudioSource& source = *m_AudioSource;
    source.playOnAwake = false;
    source.volume = data.volume;
    source.clip = data.audioClip;
    source.loop = data.loop;
    source.Play();
    if (!data.loop) StartRoutine(OnComplete(data.audioClip->length()));
}

// For a 2 s clip the action runs after about 2 s and the player is pooled after about 4 s.
engine::Routine AudioPlayer::OnComplete(float clipLength) {
    co_await engine::Wait(clipLength);
    // Called through a copy: the action may hand this player a new request, replacing it.
    if (auto action = m_OnComplete) action();
    co_await engine::Wait(clipLength);
    // Pooling deactivates this object, which ends this routine; it is the last step anyway.
    if (AudioManager::Instance)
        AudioManager::Instance->AddToPool(this);
    else
        engine::Log::Warning("AUDIO: no audio manager to take back a finished player");
}

}  // namespace tresselle
