/*
 * Plays generated tones through the real mixer on a silent device and checks what sources,
 * channels and logs report. The fixture points the asset root at a scratch folder and starts the
 * engine; tones are then written there as WAV files, loaded as clips through Resources and played
 * by sources on mixer channels. Two clocks are involved: sources measure playing time on the
 * engine clock, which moves only when a test steps it by 1/60 s, while the mixer runs on its own
 * thread in real time. The last tests repeat the timing with the engine muted and with no device.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/scene/resources.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

// A 16-bit PCM WAV file holding a quiet tone of `frames` sample frames.
std::vector<std::uint8_t> MakeWav(int rate, int channels, int frames) {
    std::vector<std::uint8_t> b;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine:
    // 0x01020304 goes out as 04 03 02 01.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Two bytes per sample, so 11025 mono frames take 22050 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // This size counts everything after itself: 4 bytes for WAVE, 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field means
    // changing this and the 36 above.
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame. Both must agree with the rate and channel count:
    // 22050 Hz mono gives 44100 and 2.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    // All channels of a frame carry the same sample. Going through a signed 16-bit value first
    // keeps the bit pattern of the negative half of the wave when it is stored as unsigned.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(f * 0.05))));
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests play on SDL's dummy device: a real mixer and real channels, nothing heard.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The asset root is shared by the whole program, so it is remembered here and put back in
        // TearDown for the tests that follow.
        oldRoot_ = Resources::AssetRoot();
        root_ = h.dataDir() + "/assets";
        ASSERT_TRUE(CreateDirectories(root_ + "/Audio"));
        Resources::SetAssetRoot(root_);
        // Passing false asks for audible output, and the result is true only when a device opened.
        // The channel checks below depend on that.
        ASSERT_TRUE(AudioEngine::Init(false)) << "the dummy audio device did not open";
    }
    void TearDown() override {
        AudioEngine::Shutdown();
        Resources::SetAssetRoot(oldRoot_);
    }

    // A clip of `seconds` written as Audio/<name>.wav and loaded through the resources.
    AudioClipPtr Clip(const std::string& name, double seconds, int rate = 22050, int channels = 1) {
        // Rounds to the nearest frame instead of cutting off: 0.25 s at 22050 Hz is 5512.5 frames
        // and becomes 5513.
        const auto wav = MakeWav(rate, channels, static_cast<int>(std::lround(seconds * rate)));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form. Callers check the clip themselves where it matters.
        EXPECT_TRUE(WriteFileAtomic(root_ + "/Audio/" + name + ".wav", Bytes(wav.begin(), wav.end())));
        return Resources::Load<AudioClip>("Audio/" + name);
    }

    AudioSource* Source(const std::string& name = "emitter") {
        return World::Get().Create(name)->AddComponent<AudioSource>();
    }

    SceneHarness h;
    std::string root_, oldRoot_;
};

TEST_F(AudioTest, ClipLengthComesFromTheDecodedSamplesAtTheMixerRate) {
    struct Case {
        int rate, channels, frames;
        double seconds;
    };
    // Each duration is frames divided by rate, whatever the channel count: 33075 frames at 11025
    // Hz last 3 s. The mix of rates and channels makes the mixer convert most of them.
    const Case cases[] = {
        {22050, 1, 11025, 0.5}, {44100, 2, 44100, 1.0}, {8000, 1, 2000, 0.25}, {48000, 2, 12000, 0.25}, {11025, 1, 33075, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        const auto wav = MakeWav(c.rate, c.channels, c.frames);
        const auto clip = AudioClip::FromMemory(wav, "tone");
        ASSERT_TRUE(clip);
        // Conversion to the mixer's format can shift the length slightly, so 3 ms of difference is
        // accepted.
        EXPECT_NEAR(clip->length(), c.seconds, 0.003);
        int rate = 0, bytes = 0;
        ASSERT_TRUE(detail::MixerFormat(rate, bytes));
        // After decoding, the clip reports the mixer's rate, not the rate written in the file.
        EXPECT_EQ(clip->frequency(), rate);
    }
}

TEST_F(AudioTest, ClipsLoadOnceFromTheAudioFolderAndMissingOnesGiveNothing) {
    const auto a = Clip("Beep", 0.5);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "Beep");
    EXPECT_NEAR(a->length(), 0.5, 0.003);
    // A second load returns the very same clip object, so sources using one path share one set of
    // samples.
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/Beep"), a);

    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Nothing"));
    EXPECT_TRUE(h.Logged("AUDIO: clip not found: Audio/Nothing"));
    // The folder is part of the path: the file exists, but only under Audio/.
    EXPECT_FALSE(Resources::Load<AudioClip>("Beep"));

    // The file exists and begins like a WAV but holds no usable chunks, so it must end in a
    // decoding error, not in the message for a missing clip.
    ASSERT_TRUE(WriteFileAtomic(root_ + "/Audio/Broken.wav", std::string_view("RIFF....WAVEjunk")));
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Broken"));
    EXPECT_TRUE(h.LoggedContaining("AUDIO: cannot decode"));
}

TEST_F(AudioTest, LoopKeepsPlayingUntilItsObjectIsDeactivated) {
    AudioSource* s = Source();
    s->clip = Clip("Loop", 0.25);
    s->loop = true;
    s->Play();
    // More than four passes of the 0.25 s clip, all on the one channel.
    h.Advance(1.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(AudioEngine::busyChannels(), 1);
    // The sound started before the clock had moved, so the clock itself is the playing time. At
    // 1.1 s, four full passes are taken off and about 0.1 s remains.
    EXPECT_NEAR(s->time(), std::fmod(Time::unscaledTime(), 0.25f), 0.02);

    // The checks follow without a step, so the sound must stop during the deactivation itself.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEngine::busyChannels(), 0);

    // Coming back does not resume by itself, and a stopped source refuses nothing.
    s->gameObject().SetActive(true);
    h.Step();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, APlayLastsTheClipLengthInUnscaledTime) {
    AudioSource* s = Source();
    s->clip = Clip("Half", 0.5);
    // Game time stands still; the sound must still end on time.
    Time::SetTimeScale(0);
    s->Play();
    h.Step(29);  // 0.483 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29.0 / 60.0, 1e-4);
    h.Step(2);  // 0.517 s
    EXPECT_FALSE(s->isPlaying());
    // A finished sound reports position zero, not the clip's length.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(AudioEngine::busyChannels(), 0);
}

TEST_F(AudioTest, PlayAgainRestartsTheClipOnOneChannel) {
    AudioSource* s = Source();
    s->clip = Clip("Half", 0.5);
    s->Play();
    h.Step(24);  // 0.4 s
    s->Play();
    // The second Play replaces the first sound instead of adding one beside it.
    EXPECT_EQ(AudioEngine::busyChannels(), 1);
    // Had the second call been ignored, the 0.5 s clip would have run out by now.
    h.Step(24);  // 0.4 s after the restart, 0.8 s after the first start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4, 1e-4);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource* s = Source();
    const auto shot = Clip("Shot", 0.5);
    s->clip = Clip("Loop", 0.25);
    s->loop = true;
    s->Play();
    s->PlayOneShot(shot);
    h.Step(12);  // 0.2 s
    s->PlayOneShot(shot, 0.5f);
    // The loop and both one-shots each hold a channel of their own.
    EXPECT_EQ(AudioEngine::busyChannels(), 3);
    // 32 steps since the first shot make 0.533 s, just past its 0.5 s. The loop and the second
    // shot remain.
    h.Step(20);  // first shot over, second at 0.333 s
    EXPECT_EQ(AudioEngine::busyChannels(), 2);
    // Stop ends the remaining one-shot as well as the looping clip.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEngine::busyChannels(), 0);

    // One-shots alone keep the source playing until the last one ends.
    s->PlayOneShot(shot);
    h.Step(12);
    s->PlayOneShot(shot);
    // The first shot is over at 0.533 s, but the second began at 0.2 s and lasts until 0.7 s. The
    // 12 steps that follow bring the time to 0.733 s.
    h.Step(20);
    EXPECT_TRUE(s->isPlaying());
    h.Step(12);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ChannelPoolGrowsWhenEveryChannelIsBusy) {
    AudioSource* s = Source();
    const auto shot = Clip("Shot", 1.0);
    // The starting size is read rather than assumed, so the loop always asks for 25 more channels
    // than there are.
    const int first = AudioEngine::channelCount();
    for (int i = 0; i < first + 25; ++i) s->PlayOneShot(shot);
    EXPECT_EQ(AudioEngine::busyChannels(), first + 25);
    EXPECT_GE(AudioEngine::channelCount(), first + 25);
    // An argument of -1 only asks the mixer for its channel count. It must match the engine's own
    // figure after growing.
    EXPECT_EQ(Mix_AllocateChannels(-1), AudioEngine::channelCount());
    h.Advance(1.05);
    EXPECT_EQ(AudioEngine::busyChannels(), 0);
}

TEST_F(AudioTest, VolumeAndOneShotScaleReachTheMixerChannel) {
    AudioSource* s = Source();
    s->clip = Clip("Loop", 0.25);
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    // Returns the lowest channel that is sounding. It identifies the right one only while a single
    // sound plays, which is why Stop is called before the one-shot is tried.
    auto playingChannel = [] {
        for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
            if (Mix_Playing(i)) return i;
        return -1;
    };
    const int ch = playingChannel();
    ASSERT_GE(ch, 0);
    // A volume of -1 reads the level without changing it. The mixer's full level is 128, so 0.5
    // becomes 64.
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    s->volume = 0.25f;
    // A new volume reaches a sound already playing at the next step: 0.25 of 128 is 32.
    h.Step();
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
    s->Stop();

    s->volume = 1.0f;
    // The one-shot's scale multiplies the source volume: 1.0 times 0.5 gives 64.
    s->PlayOneShot(s->clip, 0.5f);
    const int shotCh = playingChannel();
    ASSERT_GE(shotCh, 0);
    EXPECT_EQ(Mix_Volume(shotCh, -1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioTest, DestroyingTheObjectSilencesItsSounds) {
    AudioSource* s = Source();
    s->clip = Clip("Loop", 0.25);
    s->loop = true;
    s->Play();
    s->PlayOneShot(s->clip);
    // The step after it lets the destruction take effect. Both the loop and the one-shot must then
    // have given up their channels.
    Destroy(&s->gameObject());
    h.Step();
    EXPECT_EQ(AudioEngine::busyChannels(), 0);
}

TEST_F(AudioTest, PlayIsRefusedWithoutAClipOrOnAnInactiveObject) {
    AudioSource* s = Source("quiet");
    s->Play();
    EXPECT_TRUE(h.Logged("AUDIO: Play without a clip on 'quiet'"));
    s->clip = Clip("Beep", 0.5);
    s->gameObject().SetActive(false);
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_TRUE(h.Logged("AUDIO: cannot play 'Beep' on inactive 'quiet'"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEngine::busyChannels(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWheneverTheSourceIsEnabled) {
    AudioSource* s = Source();
    // Switched off first, so the clip and the flag are in place before the activation that is
    // meant to start the sound.
    s->gameObject().SetActive(false);
    s->clip = Clip("Beep", 0.5);
    s->playOnAwake = true;
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
}

// The mixer ends a channel on its own thread; the report must reach the main thread, free the
// channel, and never let the old claim stop whatever plays on that channel next.
TEST_F(AudioTest, MixerFinishReportFreesTheChannelWithoutTouchingItsNextSound) {
    AudioSource* a = Source("a");
    AudioSource* b = Source("b");
    a->clip = Clip("Tick", 0.05);
    a->Play();
    ASSERT_EQ(AudioEngine::busyChannels(), 1);
    // A report that never arrives ends in a failed check after five seconds instead of a hanging
    // test. It uses real time because the mixer thread does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (AudioEngine::busyChannels() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Poll hands the mixer's finished reports to the main thread. Stepping the scene instead
        // would also move the engine clock and end the sound there, hiding what is tested.
        AudioEngine::Poll();
    }
    ASSERT_EQ(AudioEngine::busyChannels(), 0) << "the finished report never arrived";
    // The engine's clock has not moved, so the sound still counts as playing.
    EXPECT_TRUE(a->isPlaying());

    b->clip = Clip("Loop", 0.25);
    b->loop = true;
    b->Play();
    // The first source still believes it is playing, and the channel it had may now belong to the
    // second. Stopping it must leave the loop running.
    a->Stop();
    EXPECT_EQ(AudioEngine::busyChannels(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioTest, MutedEngineKeepsTheSameApiAndTiming) {
    // Starts the engine again as muted. The result is false because nothing will sound, though
    // clips can still be decoded and so still have real lengths.
    EXPECT_FALSE(AudioEngine::Init(true));
    EXPECT_TRUE(AudioEngine::silent());
    ASSERT_TRUE(AudioEngine::canDecode());
    AudioSource* s = Source();
    s->clip = Clip("Half", 0.5);
    ASSERT_TRUE(s->clip);
    EXPECT_NEAR(s->clip->length(), 0.5, 0.003);
    s->Play();
    s->PlayOneShot(Clip("Loop", 0.25));
    // Nothing is placed on the mixer, yet the source counts as playing: its timing comes from the
    // clip length and the engine clock.
    EXPECT_EQ(AudioEngine::busyChannels(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    h.Step(2);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->Play();
    // Four lengths of the clip, to show that a loop has no end without a device channel either.
    h.Advance(2.0);
    EXPECT_TRUE(s->isPlaying());
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, NoDeviceFallsBackToSilence) {
    // The fixture has already opened the dummy device, so it is closed first and the next start
    // has to look for the driver named here. SetUp overwrites that name for the next test.
    AudioEngine::Shutdown();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioEngine::Init(false));
    EXPECT_TRUE(h.LoggedContaining("AUDIO: no audio device"));
    EXPECT_TRUE(AudioEngine::silent());
    // Decoding does not need a device, so the clip still loads with its real length and the 0.5 s
    // timing below matches the audible case.
    EXPECT_TRUE(AudioEngine::canDecode());
    AudioSource* s = Source();
    s->clip = Clip("Half", 0.5);
    ASSERT_TRUE(s->clip);
    s->Play();
    h.Step(29);
    EXPECT_TRUE(s->isPlaying());
    h.Step(2);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
