#pragma once
// AudioSource: an audio emitter component. It plays one clip (optionally looping) and any number
// of overlapping one-shots, each on its own mixer channel.
//
// Timing is the engine's, not the sound card's: a sound is playing from the frame it was started
// until its clip's length has passed in unscaled time (for ever when it loops), with a device,
// on a silent stand-in or muted alike, so headless runs repeat exactly. When the frame clock
// says a sound is over, its channel is halted; when the mixer finishes a channel first, the
// channel is just handed back.
//
// Disabling the component, deactivating its object or destroying it silences everything it plays.
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_channels.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    // 0..1; applies to sounds already playing from the next frame on.
    float volume = 1.0f;
    // Read by Play: changing it while a clip plays takes effect at the next Play.
    bool loop = false;
    // Play the clip whenever the component becomes enabled.
    bool playOnAwake = false;

    ~AudioSource() override;

    // Starts `clip` from its beginning, replacing the clip this source was playing (one-shots
    // carry on). Refused, with a log line, without a clip or while not active and enabled.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `oneShot` once at volume * volumeScale, overlapping whatever this source already plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // The clip or any one-shot is still sounding.
    bool isPlaying() const;
    // Position in seconds within the clip started by Play (within the current round when it
    // loops); 0 when that clip is not playing.
    float time() const;

    // The frame loop's step for every enabled source: ends sounds whose time is up and carries
    // volume changes to the mixer.
    static void UpdateAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        AudioClipPtr clip;
        double start = 0;
        float scale = 1.0f;
        bool loop = false;
        detail::ChannelTicket ticket;
        float appliedVolume = -1.0f;
    };
    static bool Over(const Voice& v, double now);
    void Tick();
    void StopVoice(Voice& v);
    Voice Launch(const AudioClipPtr& c, float scale, bool looping);
    float Effective(const Voice& v) const;

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool registered_ = false;
};

}  // namespace engine
