#pragma once
// AudioEngine: opens the sound device through SDL_mixer and runs the mixer for every
// AudioSource.
//
// Without a device (none present, or it fails to open) or when muted, the engine runs silent:
// clips still decode, on a stand-in "dummy" device that nobody hears, and sources keep the same
// API and the same timing. Channel-finished reports arrive on SDL's audio thread; they only
// raise a per-channel atomic flag, which the frame loop reads on the main thread.
//
// Init also installs the resource loader for "Audio/<name>" clips and hooks the per-frame step
// into the World (after the tweens). Call Init again after Resources::Clear.
namespace engine {

class AudioEngine {
public:
    // Opens the device, or the silent stand-in when `mute` or when no device opens. Returns
    // whether sound is heard. A second Init shuts the first down and starts over.
    static bool Init(bool mute);
    static void Shutdown();

    static bool initialized();
    // Nothing is heard: muted, no device, or not initialised.
    static bool silent();
    // Clips can be decoded (a mixer is open, real or stand-in).
    static bool canDecode();

    // Mixer channels allocated, and how many of them carry a sound now.
    static int channelCount();
    static int busyChannels();
    // Upper bound of the channel pool; sounds beyond it are timed but not heard.
    static constexpr int kMaxChannels = 256;

    // Takes the mixer's finished reports and returns those channels to the pool. The frame
    // loop calls it; tests may call it between frames.
    static void Poll();
};

}  // namespace engine
