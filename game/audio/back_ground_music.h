#pragma once
// BackGroundMusic: keeps the one looping music track, on a pooled AudioPlayer, and is the
// settings screen's music switch. It sits beside the AudioManager on its object.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/audio/audio_player.h"
#include "game/audio/sound_data.h"

namespace tresselle {

class BackGroundMusic : public engine::Component {
public:
    // The current track's player; null when music was off when the track was asked for.
    engine::Ref<AudioPlayer> backgroundMusic;

    // Pools the current track and starts `Audio` looping at volume 0.3 (nothing while music is off).
    void ChangeBGMusic(SoundData::EAudio Audio);
    // The music on/off switch: off stops the track but keeps its player; on starts a fresh
    // Background track.
    void StopBgMusic();
    // Restarts the current track if music is on.
    void StartBgMusic();

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace tresselle
