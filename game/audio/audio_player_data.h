#pragma once
// One play request: which clip, how loud, and whether it repeats until its player is pooled.
#include "engine/audio/audio_clip.h"

namespace tresselle {

struct AudioPlayerData {
    bool loop = false;
    engine::AudioClipPtr audioClip;
    float volume = 1.0f;  // 0..1
};

}  // namespace tresselle
