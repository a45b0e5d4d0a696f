#pragma once
// AudioManager: every sound of the game goes through here. Short effects share one emitter
// (one-shots, nothing is created per click); sounds the caller may stop run on pooled
// AudioPlayers; the music track is kept by BackGroundMusic. Each request is gated by the user's
// "sound" / "music" settings, read afresh every time.
//
// A persistent singleton: the first manager becomes Instance and survives scene loads; a copy
// made later (when the first scene is loaded again) destroys its own object.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/audio/audio_player.h"
#include "game/audio/sound_data.h"

namespace tresselle {

class BackGroundMusic;

class AudioManager : public engine::Component {
public:
    enum class AudioType : int {
        None = 0,   // never muted
        Sound = 1,  // muted while "sound" is 1
        Music = 2,  // muted while "music" is 1
    };

    static AudioManager* Instance;

    // Set on the scene object (CreateAudioManager links the one beside the manager).
    engine::Ref<BackGroundMusic> BgMusic;
    // Idle players, handed out first-in first-out.
    std::vector<engine::Ref<AudioPlayer>> audioPlayersPool;
    // On the child "OneShotAudioPlayer", made when the manager wakes.
    engine::Ref<engine::AudioSource> oneShotAudioSource;

    // Fire and forget; overlaps one-shots still sounding.
    void PlayOneShot(SoundData::EAudio id, float volume, AudioType audioType);
    // Plays on a pooled (or new) player and hands it over; null when muted or the clip is
    // missing. A looping sound is stopped by passing its player to AddToPool.
    AudioPlayer* Play(SoundData::EAudio id, float volume, bool IsLoop, AudioType audioType);
    // Stops the player (deactivates its object) and makes it idle.
    void AddToPool(AudioPlayer* audioPlayer);

    // Whether a request of this type is dropped by the current settings.
    static bool IsMuted(AudioType audioType);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace tresselle
