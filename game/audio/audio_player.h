#pragma once
// AudioPlayer: a pooled player for sounds the caller may need to stop (tool loops, music).
// It lives on its own "AudioPlayer" object under the audio manager; an idle player is an
// inactive object sitting in AudioManager::audioPlayersPool. A non-looping play runs its
// completion action after one clip length and goes back to the pool after a second one.
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "game/audio/audio_player_data.h"

namespace tresselle {

class AudioPlayer : public engine::Component {
public:
    std::function<void()> m_OnComplete;
    AudioPlayerData m_AudioPlayerData;
    // Added on the first request and reused for every later one.
    engine::Ref<engine::AudioSource> m_AudioSource;

    engine::AudioSource* audioSource() const { return m_AudioSource.get(); }
    engine::AudioSource* GetAudioSource() const { return m_AudioSource.get(); }

    // Readies `poolObject` (activates it), or makes a new "AudioPlayer" object under `parent`
    // when it is null, stores the request and starts it. Returns the player.
    static AudioPlayer* Play(const AudioPlayerData& audioPlayerData, engine::Transform* parent,
                             AudioPlayer* poolObject, std::function<void()> onComplete);

    // Sets the emitter up from m_AudioPlayerData and starts it; nothing without a clip.
    void PlayAudio();

    // The completion routine of a non-looping play: wait, action, wait, back to the pool.
    engine::Routine OnComplete(float clipLength);
};

}  // namespace tresselle
