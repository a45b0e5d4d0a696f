/*
 * Opens SDL_mixer, lends its channels to sources and takes them back when sounds end. Main-thread
 * state sits in one State object; the mixer thread touches only g_finished, which Poll turns into
 * freed channels. StartChannel returns a ticket of channel and generation, and later calls with it
 * do nothing once that channel was freed or claimed again. Init must run before clips decode or
 * sounds start, and its World hook then polls and updates the sources.
 */
#include "engine/audio/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_channels.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

// The pool starts here and doubles on demand: 16, 32, 64, 128, 256.
constexpr int kFirstChannels = 16;
constexpr int kChunkSize = 1024;

// Written by the mixer thread when a channel ends, read and cleared by the main thread. A fixed
// array, because the mixer thread may write while the main thread grows the channel pool.
std::array<std::atomic<bool>, AudioEngine::kMaxChannels> g_finished{};

// SDL_mixer forbids calling its functions from this callback, so freeing the channel is left to
// Poll.
void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < AudioEngine::kMaxChannels) g_finished[channel].store(true, std::memory_order_release);
}

struct State {
    bool initialized = false;
    bool mixerOpen = false;
    bool audible = false;
    bool audioSubsystem = false;
    int allocated = 0;
    // Per channel: the generation of the claim holding it, 0 when free.
    std::vector<std::uint64_t> owner;
    // Starts at 1 because 0 in `owner` marks a free channel.
    std::uint64_t nextGeneration = 1;
    int frequency = 0;
    int bytesPerFrame = 0;
    bool warnedFull = false;
    bool loaderAdded = false;
    World::HookId hook = 0;
};

State& S() {
    static State s;
    return s;
}

bool OpenMixer() {
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kChunkSize, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0)
        return false;
    // The device may open with another rate or channel count than requested, so the real values
    // are read back; clip lengths depend on them.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0) {
        Mix_CloseAudio();
        return false;
    }
    State& s = S();
    s.frequency = freq;
    // For 16-bit stereo: 16 / 8 * 2 = 4 bytes.
    s.bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    s.mixerOpen = true;
    return true;
}

bool StartAudioSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    S().audioSubsystem = true;
    return true;
}

// SDL counts subsystem starts, so only a start made here may be matched with a quit. The flag also
// makes a second call harmless.
void StopAudioSubsystem() {
    if (S().audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    S().audioSubsystem = false;
}

// The silent stand-in: SDL's dummy driver consumes the mix and plays nothing, but it lets the
// mixer decode clips in its own format, so lengths are the same as with a real device.
bool OpenStandIn() {
    // SDL picks the driver when the audio subsystem starts, so the hint must be set before that.
    // It is reset right after, so a later Init can choose a real device again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = StartAudioSubsystem() && OpenMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) StopAudioSubsystem();
    return ok;
}

void Release(int channel) {
    State& s = S();
    if (channel >= 0 && channel < static_cast<int>(s.owner.size())) s.owner[channel] = 0;
}

}  // namespace

bool AudioEngine::Init(bool mute) {
    if (S().initialized) Shutdown();
    State& s = S();
    if (!mute) {
        if (StartAudioSubsystem() && OpenMixer()) {
            s.audible = true;
        } else {
            Log::Warning(std::string("AUDIO: no audio device (") + SDL_GetError() + "), running silent");
            StopAudioSubsystem();
        }
    }
    if (!s.audible && !OpenStandIn())
        Log::Warning(std::string("AUDIO: no mixer, clips cannot be decoded (") + SDL_GetError() + ")");

    if (s.mixerOpen) {
        // Not fatal: WAV files still decode without the OGG decoder.
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
            Log::Warning(std::string("AUDIO: no OGG decoder (") + Mix_GetError() + ")");
        for (auto& f : g_finished) f.store(false, std::memory_order_relaxed);
        s.allocated = Mix_AllocateChannels(kFirstChannels);
        // `owner` keeps the length the mixer really granted, which may differ from the number
        // asked for.
        s.owner.assign(static_cast<std::size_t>(s.allocated), 0);
        Mix_ChannelFinished(&OnChannelFinished);
    }
    if (!s.loaderAdded) {
        Resources::AddLoader<AudioClip>([](const std::string& path) { return AudioClip::LoadResource(path); });
        s.loaderAdded = true;
    }
    // After the tweens, so a sound started anywhere in the frame is accounted for in it.
    s.hook = World::Get().AddHook(World::Phase::Animate, [] {
        // Channels that ended by themselves are freed first, so a source dropping its finished
        // voice afterwards holds an outdated ticket and halts nothing.
        Poll();
        AudioSource::UpdateAll();
    });
    s.warnedFull = false;
    s.initialized = true;
    return s.audible;
}

void AudioEngine::Shutdown() {
    State& s = S();
    if (!s.initialized) return;
    World::Get().RemoveHook(s.hook);
    if (s.mixerOpen) {
        // Halting still reports through the callback and raises flags, which is why they are
        // cleared further down, once the mixer is closed.
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
    }
    for (auto& f : g_finished) f.store(false, std::memory_order_relaxed);
    StopAudioSubsystem();
    const bool loaderAdded = s.loaderAdded;
    const std::uint64_t generation = s.nextGeneration;
    s = State{};
    // The loader stays installed, and claims from before stay distinguishable from later ones.
    s.loaderAdded = loaderAdded;
    s.nextGeneration = generation;
}

bool AudioEngine::initialized() { return S().initialized; }
bool AudioEngine::silent() { return !S().audible; }
bool AudioEngine::canDecode() { return S().mixerOpen; }
int AudioEngine::channelCount() { return S().allocated; }

// Counts claims, so a sound that has ended is included until the next Poll.
int AudioEngine::busyChannels() {
    const auto& o = S().owner;
    return static_cast<int>(std::count_if(o.begin(), o.end(), [](std::uint64_t g) { return g != 0; }));
}

// The exchange reads and clears in one step, so a report arriving meanwhile is either taken now or
// left for the next Poll, not lost.
void AudioEngine::Poll() {
    State& s = S();
    for (int i = 0; i < s.allocated; ++i)
        if (g_finished[i].exchange(false, std::memory_order_acq_rel)) Release(i);
}

namespace detail {

// An empty ticket means the sound is not heard. That is no error for the caller, which goes on
// timing its voice by the clock.
ChannelTicket StartChannel(const AudioClip& clip, float volume, bool loop) {
    State& s = S();
    if (!s.audible || !clip.chunk()) return {};
    // Takes back channels that ended since the last frame, so the pool grows only when it is
    // really full.
    AudioEngine::Poll();
    auto freeIt = std::find(s.owner.begin(), s.owner.end(), 0u);
    if (freeIt == s.owner.end()) {
        if (s.allocated >= AudioEngine::kMaxChannels) {
            if (!s.warnedFull)
                Log::Warning("AUDIO: all " + std::to_string(AudioEngine::kMaxChannels) +
                             " channels are busy, a sound is not heard");
            // One warning per Init, or a crowded scene would log one for every sound.
            s.warnedFull = true;
            return {};
        }
        // The inner max covers a mixer that granted fewer than 16 channels at first, even zero,
        // where doubling alone would not get anywhere.
        const int grown = std::min(AudioEngine::kMaxChannels, std::max(kFirstChannels, s.allocated * 2));
        for (int i = s.allocated; i < grown; ++i) g_finished[i].store(false, std::memory_order_relaxed);
        s.allocated = Mix_AllocateChannels(grown);
        const std::size_t old = s.owner.size();
        s.owner.resize(static_cast<std::size_t>(s.allocated), 0);
        // The mixer granted no more channels; otherwise the first new one sits at index `old`.
        if (s.owner.size() <= old) return {};
        freeIt = s.owner.begin() + static_cast<std::ptrdiff_t>(old);
    }
    const int channel = static_cast<int>(freeIt - s.owner.begin());
    // Must come before Mix_PlayChannel. A very short sound may end before that call returns, and
    // clearing the flag afterwards would lose its report and leave the channel claimed.
    g_finished[channel].store(false, std::memory_order_relaxed);
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, volume 0.7 gives 89.6 and
    // becomes 90. Setting it before playback keeps the first samples from sounding at the
    // channel's previous volume.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    // A loop count of -1 repeats until halted, 0 plays once. On failure no claim has been written
    // yet, so the channel stays free.
    if (Mix_PlayChannel(channel, clip.chunk(), loop ? -1 : 0) < 0) {
        Log::Warning("AUDIO: cannot play " + clip.name() + " (" + Mix_GetError() + ")");
        return {};
    }
    const std::uint64_t generation = s.nextGeneration++;
    *freeIt = generation;
    return {channel, generation};
}

// If channel 3 was claimed as generation 7, freed and claimed again as 8, the ticket with 7 no
// longer matches, and its holder cannot disturb the new sound.
bool ChannelHeld(const ChannelTicket& t) {
    const State& s = S();
    return t.channel >= 0 && t.channel < static_cast<int>(s.owner.size()) && s.owner[t.channel] == t.generation;
}

void StopChannel(ChannelTicket& t) {
    if (ChannelHeld(t)) {
        // The halt reports the channel finished at once, on this thread; that report is ours
        // to take now, so it cannot free a later claim on the channel.
        Mix_HaltChannel(t.channel);
        g_finished[t.channel].store(false, std::memory_order_release);
        Release(t.channel);
    }
    t = {};
}

void SetChannelVolume(const ChannelTicket& t, float volume) {
    if (ChannelHeld(t)) Mix_Volume(t.channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

// Leaves both outputs untouched when no mixer is open.
bool MixerFormat(int& frequency, int& bytesPerFrame) {
    const State& s = S();
    if (!s.mixerOpen) return false;
    frequency = s.frequency;
    bytesPerFrame = s.bytesPerFrame;
    return true;
}

}  // namespace detail
}  // namespace engine
