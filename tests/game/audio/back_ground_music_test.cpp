/*
 * Drives the background music component through a manager built by the audio fixture and checks
 * the player it holds, the manager's pool and the stored "music" preference after each call. In
 * that preference 0 means music is on and 1 means it is off. Starting a track takes a player from
 * the manager, replacing or destroying the music gives the player back to the pool, and switching
 * off only stops it. Comparing player pointers and counts between calls shows whether a player was
 * reused or a second one was created.
 */
#include "game/audio/back_ground_music.h"

#include "audio_fixture.h"
#include "engine/platform/preferences.h"

namespace tresselle::testing {
namespace {

using EAudio = SoundData::EAudio;
using engine::Preferences;

class BackGroundMusicTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        manager = MakeManager();
        music = manager->BgMusic.get();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference
        // music without checking it again.
        ASSERT_TRUE(music);
    }
    // Players whose emitter is sounding now.
    int Sounding() const {
        // Counts by what is audible, not by pool membership, so a kept but stopped player adds
        // nothing. A player without an emitter is skipped before it can be dereferenced.
        int n = 0;
        for (AudioPlayer* p : Players(*manager))
            if (p->audioSource() && p->audioSource()->isPlaying()) ++n;
        return n;
    }
    AudioManager* manager = nullptr;
    BackGroundMusic* music = nullptr;
};

TEST_F(BackGroundMusicTest, BuilderLinksTheMusicBesideTheManager) {
    EXPECT_EQ(music->gameObject().GetComponent<AudioManager>(), manager);
    EXPECT_FALSE(music->backgroundMusic);
}

TEST_F(BackGroundMusicTest, ChangeStartsALoopingTrackAtThreeTenths) {
    music->ChangeBGMusic(EAudio::Background);
    ASSERT_TRUE(music->backgroundMusic);
    engine::AudioSource* source = music->backgroundMusic->audioSource();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    EXPECT_EQ(source->clip, SoundData::GetAudio(EAudio::Background));
    // It loops: still on well past its length.
    h->Advance(source->clip->lengthAsDouble() * 1.5);
    // At one and a half lengths a single pass would have ended, so the source can be playing only
    // if it wrapped round.
    EXPECT_TRUE(source->isPlaying());
    // A player in use must not also sit in the pool, or the next sound could take it and cut the
    // music off.
    EXPECT_TRUE(manager->audioPlayersPool.empty());
}

// The old player has to go back to the pool before the new one is requested. In the opposite order
// the pool would be empty at the request, a second player would be made, and the count of one
// would fail.
TEST_F(BackGroundMusicTest, ChangingTwiceLeavesExactlyOneTrack) {
    music->ChangeBGMusic(EAudio::Background);
    AudioPlayer* first = music->backgroundMusic.get();
    h->Step();
    music->ChangeBGMusic(EAudio::Background);
    ASSERT_TRUE(music->backgroundMusic);
    EXPECT_EQ(music->backgroundMusic.get(), first);  // the pooled player comes straight back
    EXPECT_EQ(Sounding(), 1);
    EXPECT_EQ(Players(*manager).size(), 1u);
    EXPECT_TRUE(manager->audioPlayersPool.empty());

    // With another sound busy on a second player, the old track is still the one replaced.
    AudioPlayer* tool = manager->Play(EAudio::Shower, 1.0f, true, AudioManager::AudioType::Sound);
    music->ChangeBGMusic(EAudio::Background);
    // Two are sounding: the looping shower sound and the new music. Three would mean the old track
    // was left running, one that the shower's player was taken.
    EXPECT_EQ(Sounding(), 2);
    EXPECT_TRUE(tool->audioSource()->isPlaying());
    EXPECT_NE(music->backgroundMusic.get(), tool);
}

TEST_F(BackGroundMusicTest, SwitchPressedTwiceStopsThenStartsAFreshTrack) {
    music->ChangeBGMusic(EAudio::Background);
    AudioPlayer* track = music->backgroundMusic.get();
    ASSERT_TRUE(track);

    // The preference goes from 0 to 1 here and back to 0 on the second press; the same method
    // serves both directions.
    music->StopBgMusic();
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    EXPECT_EQ(music->backgroundMusic.get(), track);  // kept, not pooled
    EXPECT_FALSE(track->audioSource()->isPlaying());
    EXPECT_TRUE(track->gameObject().activeSelf());
    EXPECT_TRUE(manager->audioPlayersPool.empty());
    // Several frames pass to show that a player left active but stopped is not started again by
    // its own update.
    h->Step(5);
    EXPECT_EQ(Sounding(), 0);

    music->StopBgMusic();
    EXPECT_EQ(Preferences::GetInt("music"), 0);
    ASSERT_TRUE(music->backgroundMusic);
    engine::AudioSource* source = music->backgroundMusic->audioSource();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    EXPECT_EQ(source->clip, SoundData::GetAudio(EAudio::Background));
    // Started on a pooled player: the old one went through the pool and came back.
    EXPECT_EQ(music->backgroundMusic.get(), track);
    EXPECT_EQ(Players(*manager).size(), 1u);
    EXPECT_EQ(Sounding(), 1);
}

// With music off no player is created at all, rather than a silent one. Switching on therefore has
// to work with no earlier track to replace.
TEST_F(BackGroundMusicTest, MusicOffLeavesNoTrackAndSwitchingOnStartsOne) {
    Preferences::SetInt("music", 1);
    music->ChangeBGMusic(EAudio::Background);
    EXPECT_FALSE(music->backgroundMusic);
    EXPECT_TRUE(Players(*manager).empty());

    music->StopBgMusic();  // off -> on
    EXPECT_EQ(Preferences::GetInt("music"), 0);
    ASSERT_TRUE(music->backgroundMusic);
    EXPECT_TRUE(music->backgroundMusic->audioSource()->isPlaying());
}

// The switch tests for zero, not for one: a stored 7 counts as off, so the press writes 0 and
// starts a track.
TEST_F(BackGroundMusicTest, AnyStoredValueOtherThanZeroCountsAsOffForTheSwitch) {
    Preferences::SetInt("music", 7);
    music->StopBgMusic();
    EXPECT_EQ(Preferences::GetInt("music"), 0);
    ASSERT_TRUE(music->backgroundMusic);  // 7 is not 1, so the track is not muted
    EXPECT_TRUE(music->backgroundMusic->audioSource()->isPlaying());
}

TEST_F(BackGroundMusicTest, StartBgMusicResumesTheTrackOnlyWhileMusicIsOn) {
    music->ChangeBGMusic(EAudio::Background);
    engine::AudioSource* source = music->backgroundMusic->audioSource();
    // Stopped directly on the source, so the preference and the held player stay as they were and
    // the next calls depend on StartBgMusic alone.
    source->Stop();
    Preferences::SetInt("music", 1);
    music->StartBgMusic();
    EXPECT_FALSE(source->isPlaying());
    Preferences::SetInt("music", 0);
    music->StartBgMusic();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(BackGroundMusicTest, DestroyingTheMusicReturnsItsPlayerToThePool) {
    music->ChangeBGMusic(EAudio::Background);
    AudioPlayer* track = music->backgroundMusic.get();
    // Destroys the component, not its game object. The manager sits on the same object and must
    // survive for its pool to be inspected.
    engine::Destroy(music);
    h->Step();
    ASSERT_EQ(manager->audioPlayersPool.size(), 1u);
    EXPECT_EQ(manager->audioPlayersPool[0].get(), track);
    EXPECT_FALSE(track->gameObject().activeSelf());
    EXPECT_EQ(Sounding(), 0);
}

// Start runs StartBgMusic once before the component's first frame.
class BackGroundMusicStartTest : public AudioFixture {};

TEST_F(BackGroundMusicStartTest, TheFirstFrameRestartsATrackSetBeforeIt) {
    for (int musicSetting : {0, 1}) {
        SCOPED_TRACE("music=" + std::to_string(musicSetting));
        AudioManager* m = CreateAudioManager()->GetComponent<AudioManager>();
        BackGroundMusic* bg = m->BgMusic.get();
        bg->ChangeBGMusic(EAudio::Background);
        ASSERT_TRUE(bg->backgroundMusic);
        engine::AudioSource* source = bg->backgroundMusic->audioSource();
        source->Stop();
        // Set after ChangeBGMusic because with music off that call would leave no track to
        // restart.
        Preferences::SetInt("music", musicSetting);
        h->Step();
        EXPECT_EQ(source->isPlaying(), musicSetting == 0);
        // Only the first frame: a later stop stays stopped.
        source->Stop();
        h->Step();
        EXPECT_FALSE(source->isPlaying());
        engine::Destroy(&m->gameObject());
        // Puts the preference back to on, so the pass that used 1 does not leave music switched
        // off.
        Preferences::SetInt("music", 0);
        h->Step();
    }
}

}  // namespace
}  // namespace tresselle::testing
