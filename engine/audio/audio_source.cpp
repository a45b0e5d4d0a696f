/*
 * Plays clips for one object: a main voice that Play replaces, and one-shots that overlap. A voice
 * ends by the unscaled clock and its clip's length, not by the mixer's report, so timing is the
 * same when no channel was granted. UpdateAll ticks the registered sources, and Tick drops
 * finished voices and passes volume changes on. isPlaying and time read the clock themselves, so
 * they are right between ticks too.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Enabled sources, for the per-frame step. Main thread only.
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> v;
    return v;
}
}  // namespace

AudioSource::~AudioSource() {
    // Channels are halted while the voices still hold their clips. The raw pointer then leaves the
    // list, so UpdateAll cannot reach a destroyed source.
    Stop();
    if (registered_) std::erase(Sources(), this);
}

void AudioSource::OnEnable() {
    if (!registered_) Sources().push_back(this);
    registered_ = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    std::erase(Sources(), this);
    registered_ = false;
}

// The product is clamped, not the factors: volume 0.8 with scale 1.5 gives 1.2 and plays at 1.
float AudioSource::Effective(const Voice& v) const {
    return std::clamp(volume * v.scale, 0.0f, 1.0f);
}

AudioSource::Voice AudioSource::Launch(const AudioClipPtr& c, float scale, bool looping) {
    Voice v;
    // Sharing ownership keeps the decoded chunk alive while a channel plays it, even if `clip` is
    // reassigned.
    v.clip = c;
    v.start = Time::unscaledTimeAsDouble();
    v.scale = scale;
    v.loop = looping;
    v.appliedVolume = Effective(v);
    v.ticket = detail::StartChannel(*c, v.appliedVolume, looping);
    return v;
}

// A looping voice ends only by being stopped or replaced. A clip of zero length is over at once.
bool AudioSource::Over(const Voice& v, double now) {
    return !v.loop && now - v.start >= v.clip->lengthAsDouble();
}

void AudioSource::StopVoice(Voice& v) { detail::StopChannel(v.ticket); }

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AUDIO: Play without a clip on '" + name() + "'");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AUDIO: cannot play '" + clip->name() + "' on inactive '" + name() + "'");
        return;
    }
    if (main_) StopVoice(*main_);
    main_ = Launch(clip, 1.0f, loop);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AUDIO: PlayOneShot without a clip on '" + name() + "'");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AUDIO: cannot play '" + oneShot->name() + "' on inactive '" + name() + "'");
        return;
    }
    Tick();  // drop finished one-shots so a busy emitter's list stays short
    oneShots_.push_back(Launch(oneShot, volumeScale, false));
}

void AudioSource::Stop() {
    if (main_) StopVoice(*main_);
    main_.reset();
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const double now = Time::unscaledTimeAsDouble();
    if (main_ && !Over(*main_, now)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [now](const Voice& v) { return !Over(v, now); });
}

float AudioSource::time() const {
    const double now = Time::unscaledTimeAsDouble();
    if (!main_ || Over(*main_, now)) return 0.0f;
    double t = now - main_->start;
    const double len = main_->clip->lengthAsDouble();
    // A 2 s loop started 5.5 s ago reports 1.5. The length check avoids fmod by zero, which would
    // give NaN.
    if (main_->loop && len > 0) t = std::fmod(t, len);
    return static_cast<float>(t);
}

void AudioSource::Tick() {
    const double now = Time::unscaledTimeAsDouble();
    if (main_ && Over(*main_, now)) {
        // The clock can reach the end before the mixer does, so the channel may still be held and
        // is given back here.
        StopVoice(*main_);
        main_.reset();
    }
    std::erase_if(oneShots_, [&](Voice& v) {
        if (!Over(v, now)) return false;
        StopVoice(v);
        return true;
    });
    auto sync = [this](Voice& v) {
        const float e = Effective(v);
        // Comparing with the last value sent spares a mixer call per voice and frame, and picks up
        // a changed `volume` on the next tick.
        if (e != v.appliedVolume) {
            detail::SetChannelVolume(v.ticket, e);
            v.appliedVolume = e;
        }
    };
    if (main_) sync(*main_);
    for (Voice& v : oneShots_) sync(v);
}

void AudioSource::UpdateAll() {
    // Tick calls no game code, so the list cannot change under the walk.
    for (AudioSource* s : Sources()) s->Tick();
}

}  // namespace engine
