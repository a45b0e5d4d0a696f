/*
 * Checks that the sound catalogue's numbers, names and clip files agree. The name tests need no
 * engine and run as plain tests, while the clip tests use the audio fixture because they load real
 * assets. Values just outside the range must give an empty name and no clip.
 */
#include "game/audio/sound_data.h"

#include <set>
#include <string>

#include "audio_fixture.h"

namespace tresselle::testing {
namespace {

using EAudio = SoundData::EAudio;

// Samples the list at several points so that a shifted number is caught. An entry inserted before
// Camera, for example, would move it from 13 to 14.
TEST(SoundDataNames, ValuesAndNamesMatchTheClipFiles) {
    const struct {
        EAudio value;
        int number;
        const char* name;
    } cases[] = {
        {EAudio::Background, 0, "Background"},     {EAudio::ClickEntryExit, 1, "ClickEntryExit"},
        {EAudio::PageSwipe, 6, "PageSwipe"},       {EAudio::HairGelAndColor, 9, "HairGelAndColor"},
        {EAudio::Camera, 13, "Camera"},            {EAudio::Surprise1, 14, "Surprise1"},
        {EAudio::Surprise8, 21, "Surprise8"},      {EAudio::Clapping2, 23, "Clapping2"},
        {EAudio::Smile3, 26, "Smile3"},            {EAudio::Shower, 27, "Shower"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.value), c.number) << c.name;
        EXPECT_EQ(SoundData::Name(c.value), c.name);
    }
    // No two values share a name, and the list runs 0..27 in order.
    std::set<std::string> names;
    for (int i = 0; i < SoundData::kCount; ++i) {
        EXPECT_EQ(static_cast<int>(SoundData::All()[static_cast<std::size_t>(i)]), i);
        names.emplace(SoundData::Name(SoundData::All()[static_cast<std::size_t>(i)]));
    }
    // A set drops repeats, so 28 entries prove that 28 different names were read; one shared name
    // among 28 values would leave 27.
    EXPECT_EQ(names.size(), 28u);
    // An empty name is the answer for an unknown number, so finding one here would mean a listed
    // value has no name.
    EXPECT_FALSE(names.count(""));
}

// 28 is one past the last value, Shower at 27, and -1 is one before the first, so both ends of the
// range check are covered.
TEST(SoundDataNames, NumbersOutsideTheCatalogueHaveNoName) {
    EXPECT_EQ(SoundData::Name(static_cast<EAudio>(28)), "");
    EXPECT_EQ(SoundData::Name(static_cast<EAudio>(-1)), "");
}

using SoundDataClips = AudioFixture;

TEST_F(SoundDataClips, EveryCatalogueNameLoadsAClipFromTheAssetFolder) {
    for (EAudio e : SoundData::All()) {
        const std::string name(SoundData::Name(e));
        engine::AudioClipPtr clip = SoundData::GetAudio(e);
        // Fatal because the following lines dereference the clip; the message names the entry that
        // failed.
        ASSERT_TRUE(clip) << "no clip for " << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.0f) << name;
    }
}

TEST_F(SoundDataClips, AValueOutsideTheCatalogueGivesNoClip) {
    EXPECT_FALSE(SoundData::GetAudio(static_cast<EAudio>(28)));
}

}  // namespace
}  // namespace tresselle::testing
