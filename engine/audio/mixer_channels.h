#pragma once
// Internal to engine/audio: the mixer's channels as the audio sources use them. Main thread
// only; the mixer's own thread only raises the per-channel "finished" flags that Poll reads.
#include <cstdint>

namespace engine {
class AudioClip;
}

namespace engine::detail {

// A claim on one mixer channel. The generation tells a claim apart from a later one on the same
// channel, so a stale claim can never stop or re-volume someone else's sound.
struct ChannelTicket {
    int channel = -1;
    std::uint64_t generation = 0;
    bool empty() const { return channel < 0; }
};

// Starts the clip on a free channel, growing the channel pool when all are busy. Empty when
// nothing is heard: silent engine, no chunk, or every channel taken.
ChannelTicket StartChannel(const AudioClip& clip, float volume, bool loop);
// Halts the channel if the claim still holds it, and frees it at once. Resets the ticket.
void StopChannel(ChannelTicket& ticket);
void SetChannelVolume(const ChannelTicket& ticket, float volume);
// Whether the claim still holds its channel (the mixer has not reported it finished).
bool ChannelHeld(const ChannelTicket& ticket);

// The mixer's sample rate and bytes per sample frame; false while no mixer is open.
bool MixerFormat(int& frequency, int& bytesPerFrame);

}  // namespace engine::detail
