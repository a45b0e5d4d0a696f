/*
 * Checks how AudioManager turns sound requests into playback. One-shots share a single emitter on
 * a child object, while Play hands out an AudioPlayer that goes to audioPlayersPool after use and
 * is taken from there by a later request. The music and sound settings in Preferences are
 * consulted at each request and can refuse it. MakeManager comes before any playback because it
 * also runs the manager's first frame. Timed tests take clip lengths from the real assets and step
 * the harness, so their limits are given in clip lengths plus a frame of tolerance.
 */
#include "game/audio/audio_manager.h"

#include <filesystem>
#include <string>

#include "audio_fixture.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"

namespace tresselle::testing {
namespace {

using EAudio = SoundData::EAudio;
using AudioType = AudioManager::AudioType;
using engine::Preferences;

using AudioManagerTest = AudioFixture;

TEST_F(AudioManagerTest, FreshInstallGetsMusicAndSoundOnAndAOneShotEmitter) {
    ASSERT_FALSE(Preferences::HasKey("music"));
    ASSERT_FALSE(Preferences::HasKey("sound"));
    AudioManager* m = MakeManager();
    ASSERT_EQ(AudioManager::Instance, m);
    EXPECT_TRUE(Preferences::HasKey("music"));
    EXPECT_TRUE(Preferences::HasKey("sound"));
    // The fallback of -1 differs from the expected value, so 0 must really have been stored. Zero
    // means on.
    EXPECT_EQ(Preferences::GetInt("music", -1), 0);
    EXPECT_EQ(Preferences::GetInt("sound", -1), 0);

    ASSERT_TRUE(m->oneShotAudioSource);
    const engine::SceneObject& emitter = m->oneShotAudioSource->gameObject();
    EXPECT_EQ(emitter.name(), "OneShotAudioPlayer");
    EXPECT_EQ(emitter.transform().parent(), &m->transform());
    // The one-shot emitter stands apart from the pool, which starts empty and fills only with
    // finished players.
    EXPECT_TRUE(m->audioPlayersPool.empty());
    EXPECT_TRUE(m->gameObject().persistent());
}

// Creation writes defaults only for missing keys. Both are set to 1, which means off, so
// overwriting them would turn a player's muted sound back on.
TEST_F(AudioManagerTest, StoredSettingsAreKeptAtCreation) {
    Preferences::SetInt("music", 1);
    Preferences::SetInt("sound", 1);
    MakeManager();
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    EXPECT_EQ(Preferences::GetInt("sound"), 1);
}

// Each type obeys its own key: Sound looks at "sound", Music at "music", and None at neither. With
// sound=1 and music=0, for instance, a Sound request is refused while a Music request plays.
TEST_F(AudioManagerTest, SettingsGateOneShotsAndPooledPlays) {
    AudioManager* m = MakeManager();
    const struct {
        int sound, music;
        AudioType type;
        bool plays;
    } cases[] = {
        {1, 0, AudioType::Sound, false},
        {1, 1, AudioType::None, true},
        {0, 0, AudioType::Sound, true},
        {0, 1, AudioType::Music, false},
        {1, 0, AudioType::Music, true},
        {0, 1, AudioType::Sound, true},
        {2, 2, AudioType::Sound, true},  // only 1 means off
        {-1, 2, AudioType::Music, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sound=" + std::to_string(c.sound) + " music=" + std::to_string(c.music) +
                     " type=" + std::to_string(static_cast<int>(c.type)));
        Preferences::SetInt("sound", c.sound);
        Preferences::SetInt("music", c.music);
        // A one-shot from an earlier case may still be sounding. The third case plays and the
        // fourth expects silence, so without this stop the fourth would fail.
        m->oneShotAudioSource->Stop();
        m->PlayOneShot(EAudio::ClickEntryExit, 1.0f, c.type);
        EXPECT_EQ(m->oneShotAudioSource->isPlaying(), c.plays);

        // A refused request yields null, not a silent player, so callers have to check the result.
        AudioPlayer* p = m->Play(EAudio::Shower, 1.0f, true, c.type);
        EXPECT_EQ(p != nullptr, c.plays);
        if (p) {
            ASSERT_TRUE(p->audioSource());
            EXPECT_TRUE(p->audioSource()->isPlaying());
            // Looping players don't return to the pool by themselves, so the test hands each one
            // back for the next case.
            m->AddToPool(p);
        }
    }
}

TEST_F(AudioManagerTest, OneShotsOverlapOnTheSharedEmitterAtTheRequestedVolume) {
    AudioManager* m = MakeManager();
    // Counted after the manager exists, so its emitter is already included.
    const std::size_t before = engine::World::Get().objectCount();
    // A long clip first, then a short one over it.
    const double longer = SoundData::GetAudio(EAudio::Background)->lengthAsDouble();
    const double click = SoundData::GetAudio(EAudio::ClickEntryExit)->lengthAsDouble();
    // The wait below lasts 0.1 seconds beyond the click. The long clip must outlast that by a
    // margin, or the overlap check would prove nothing.
    ASSERT_GT(longer, click + 0.5);
    m->PlayOneShot(EAudio::Background, 0.5f, AudioType::Sound);
    EXPECT_FLOAT_EQ(m->oneShotAudioSource->volume, 0.5f);
    h->Step();
    m->PlayOneShot(EAudio::ClickEntryExit, 1.0f, AudioType::Sound);
    // The volume belongs to the shared emitter, so the latest request sets it while the earlier
    // clip is still sounding.
    EXPECT_FLOAT_EQ(m->oneShotAudioSource->volume, 1.0f);
    h->Advance(click + 0.1);
    EXPECT_TRUE(m->oneShotAudioSource->isPlaying());  // the first is still sounding
    h->Advance(longer);
    EXPECT_FALSE(m->oneShotAudioSource->isPlaying());
    EXPECT_EQ(engine::World::Get().objectCount(), before);  // one-shots create nothing
    EXPECT_TRUE(Players(*m).empty());
}

// A non-looping player waits twice, each time for one clip length: the first wait ends in the
// completion action, the second in the pool. With a clip of 1 second and frames of 0.02,
// completion falls between 1.00 and 1.02 and pooling between 2.00 and 2.04.
TEST_F(AudioManagerTest, NonLoopingSoundCompletesAtOneLengthAndIsPooledAtTwo) {
    AudioManager* m = MakeManager();
    AudioPlayerData data;
    data.audioClip = SoundData::GetAudio(EAudio::Camera);
    ASSERT_TRUE(data.audioClip);
    const double length = data.audioClip->lengthAsDouble();
    const double frame = h->frameTime();
    int completed = 0;
    double completedAt = -1;
    const double t0 = engine::Time::timeAsDouble();
    // Goes to AudioPlayer directly, since the completion action is passed here. Parenting it to
    // the manager makes it count among the manager's players.
    AudioPlayer* first = AudioPlayer::Play(data, &m->transform(), nullptr, [&] {
        ++completed;
        completedAt = engine::Time::timeAsDouble() - t0;
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name(), "AudioPlayer");
    EXPECT_EQ(first->transform().parent(), &m->transform());
    EXPECT_TRUE(first->audioSource()->isPlaying());
    EXPECT_FALSE(first->audioSource()->loop);

    ASSERT_TRUE(h->StepUntil([&] { return completed > 0; }, length * 3));
    // It may not end early, and at most one frame late because the wait is checked once a frame.
    // The tiny margin absorbs rounding.
    EXPECT_GE(completedAt, length - 1e-6);
    EXPECT_LT(completedAt, length + frame + 1e-6);
    EXPECT_TRUE(m->audioPlayersPool.empty());
    EXPECT_TRUE(first->gameObject().activeSelf());

    // Between one and two lengths the first player is still busy: a new request gets another.
    AudioPlayer* second = m->Play(EAudio::Camera, 1.0f, false, AudioType::Sound);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    ASSERT_TRUE(h->StepUntil([&] { return !m->audioPlayersPool.empty(); }, length * 3));
    const double pooledAt = engine::Time::timeAsDouble() - t0;
    // The second wait starts in the frame the first one ended, so each is rounded up to a frame.
    EXPECT_GE(pooledAt - completedAt, length - 1e-6);
    EXPECT_LT(pooledAt - completedAt, length + frame + 1e-6);
    // The second player started about one length in and is due near three lengths, so the pool
    // holds only the first one now.
    ASSERT_EQ(m->audioPlayersPool.size(), 1u);
    EXPECT_EQ(m->audioPlayersPool[0].get(), first);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(first->audioSource()->isPlaying());
    EXPECT_EQ(completed, 1);

    // The pooled player serves the next request; no third player is made.
    AudioPlayer* third = m->Play(EAudio::PageSwipe, 1.0f, false, AudioType::Sound);
    EXPECT_EQ(third, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(Players(*m).size(), 2u);
}

TEST_F(AudioManagerTest, ACompletionActionOfAnEarlierRequestDoesNotRunForAReusedPlayer) {
    AudioManager* m = MakeManager();
    AudioPlayerData data;
    data.audioClip = SoundData::GetAudio(EAudio::Camera);
    const double length = data.audioClip->lengthAsDouble();
    int completed = 0;
    AudioPlayer* p = AudioPlayer::Play(data, &m->transform(), nullptr, [&] { ++completed; });
    h->Advance(length / 2);
    // Stopped early by its caller: the pending completion ends with the deactivation.
    m->AddToPool(p);
    AudioPlayer* again = m->Play(EAudio::Shower, 1.0f, true, AudioType::Sound);
    EXPECT_EQ(again, p);
    // Long enough for both waits of the earlier request to have run out. Had they survived, the
    // count would be 1 or the loop now playing would have been pooled.
    h->Advance(length * 3);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->audioSource()->isPlaying());
    EXPECT_TRUE(m->audioPlayersPool.empty());
}

TEST_F(AudioManagerTest, LoopsBackToBackMakeTwoPlayersAndTheFirstPooledIsReusedFirst) {
    AudioManager* m = MakeManager();
    AudioPlayer* a = m->Play(EAudio::Shower, 1.0f, true, AudioType::Sound);
    AudioPlayer* b = m->Play(EAudio::Towel, 0.6f, true, AudioType::Sound);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(Players(*m).size(), 2u);
    EXPECT_TRUE(a->audioSource()->loop);
    EXPECT_FLOAT_EQ(b->audioSource()->volume, 0.6f);

    // Loops are never pooled by themselves.
    h->Advance(SoundData::GetAudio(EAudio::Shower)->lengthAsDouble() * 2.5);
    // Two and a half lengths is past the point where a non-looping player would have been pooled.
    EXPECT_TRUE(m->audioPlayersPool.empty());
    EXPECT_TRUE(a->audioSource()->isPlaying());

    // Pooled in the reverse of the order they were made, so getting b next shows that the pool
    // works first in, first out and not by age.
    m->AddToPool(b);
    m->AddToPool(a);
    EXPECT_FALSE(b->audioSource()->isPlaying());
    ASSERT_EQ(m->audioPlayersPool.size(), 2u);

    AudioPlayer* next = m->Play(EAudio::Scissor, 1.0f, true, AudioType::Sound);
    EXPECT_EQ(next, b);
    // A reused player must take on the new request fully; both its stored data and its emitter
    // have to change from Towel to Scissor.
    EXPECT_EQ(next->m_AudioPlayerData.audioClip, SoundData::GetAudio(EAudio::Scissor));
    EXPECT_EQ(next->audioSource()->clip, SoundData::GetAudio(EAudio::Scissor));
    // The emitter made for the first request serves this one too.
    EXPECT_EQ(next->gameObject().GetComponents<engine::AudioSource>().size(), 1u);
    ASSERT_EQ(m->audioPlayersPool.size(), 1u);
    EXPECT_EQ(m->audioPlayersPool[0].get(), a);
    EXPECT_EQ(Players(*m).size(), 2u);
}

// A duplicate entry would hand the same player to two requests, and the second would replace the
// first one's sound. The pool therefore keeps one entry for each player.
TEST_F(AudioManagerTest, APlayerPooledTwiceIsHandedOutOnlyOnce) {
    AudioManager* m = MakeManager();
    AudioPlayer* a = m->Play(EAudio::Shower, 1.0f, true, AudioType::Sound);
    m->AddToPool(a);
    m->AddToPool(a);
    EXPECT_EQ(m->audioPlayersPool.size(), 1u);
    AudioPlayer* first = m->Play(EAudio::Shower, 1.0f, true, AudioType::Sound);
    AudioPlayer* second = m->Play(EAudio::Towel, 1.0f, true, AudioType::Sound);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_TRUE(first->audioSource()->isPlaying());
}

TEST_F(AudioManagerTest, AMissingClipPlaysNothingAndReturnsNull) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(h->dataDir()) / "partial-assets";
    fs::create_directories(root / "Audio");
    fs::copy_file(fs::path(TRE_ASSET_DIR) / "Audio" / "ClickEntryExit.ogg", root / "Audio" / "ClickEntryExit.ogg");
    // Set before the manager is made, so the lookups below see only the folder with the single
    // copied clip. TearDown points the root back to the full assets.
    engine::Resources::SetAssetRoot(root.string());

    AudioManager* m = MakeManager();
    m->PlayOneShot(EAudio::Shower, 1.0f, AudioType::Sound);
    EXPECT_FALSE(m->oneShotAudioSource->isPlaying());
    EXPECT_EQ(m->Play(EAudio::Shower, 1.0f, true, AudioType::Sound), nullptr);
    // Type None ignores the settings, so this null can only come from the missing clip.
    EXPECT_EQ(m->Play(EAudio::Camera, 1.0f, false, AudioType::None), nullptr);
    // A failed request leaves no empty player behind under the manager.
    EXPECT_TRUE(Players(*m).empty());
    EXPECT_TRUE(h->LoggedContaining("Audio/Shower"));

    // The clip that is there still plays, so the folder really was the one read.
    m->PlayOneShot(EAudio::ClickEntryExit, 1.0f, AudioType::Sound);
    EXPECT_TRUE(m->oneShotAudioSource->isPlaying());
    AudioPlayer* p = m->Play(EAudio::ClickEntryExit, 1.0f, false, AudioType::Sound);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->audioSource()->isPlaying());
}

TEST_F(AudioManagerTest, AddToPoolIgnoresNull) {
    AudioManager* m = MakeManager();
    // Null is reported in the log and adds no entry, which a later Play might otherwise hand out.
    m->AddToPool(nullptr);
    EXPECT_TRUE(m->audioPlayersPool.empty());
    EXPECT_TRUE(h->LoggedContaining("AddToPool"));
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsPool) {
    AudioManager* first = MakeManager();
    AudioPlayer* p = first->Play(EAudio::Shower, 1.0f, true, AudioType::Sound);
    first->AddToPool(p);
    ASSERT_EQ(first->audioPlayersPool.size(), 1u);

    // The Ref reads as null once its object is destroyed, which the check after the step relies
    // on. MakeManager would not do here, as it asks the object for its component after the frame
    // in which the copy removes itself.
    engine::Ref<engine::SceneObject> copy = CreateAudioManager();
    ASSERT_TRUE(copy);
    h->Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(AudioManager::Instance, first);
    ASSERT_EQ(first->audioPlayersPool.size(), 1u);
    EXPECT_EQ(first->audioPlayersPool[0].get(), p);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<AudioManager>().size(), 1u);

    // The first also outlives a scene change, and its pooled player with it.
    engine::World::Get().DestroySceneObjectsNow();
    h->Step();
    EXPECT_EQ(AudioManager::Instance, first);
    // Getting p back shows that the pool entry still refers to a live player and not to one
    // removed with the scene.
    EXPECT_EQ(first->Play(EAudio::Towel, 1.0f, true, AudioType::Sound), p);
}

TEST_F(AudioManagerTest, InstanceIsClearedWhenTheManagerIsDestroyed) {
    AudioManager* m = MakeManager();
    engine::Destroy(&m->gameObject());
    // Destruction is carried out by the frame. Instance must be null afterwards, or the next
    // manager would take itself for a second copy and destroy itself.
    h->Step();
    EXPECT_EQ(AudioManager::Instance, nullptr);
    // A new one takes over.
    AudioManager* next = MakeManager();
    EXPECT_EQ(AudioManager::Instance, next);
}

}  // namespace
}  // namespace tresselle::testing
