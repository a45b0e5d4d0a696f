/*
 * Turns a catalogue value into its name and the name into a clip loaded from the resources. The
 * lookup is purely by position, so the enum, kCount and kNames have to change together.
 */
#include "game/audio/sound_data.h"

#include <string>

#include "engine/scene/resources.h"

namespace tresselle {
namespace {

constexpr std::array<std::string_view, SoundData::kCount> kNames{
    "Background", "ClickEntryExit", "CharacterSelection", "Shampoo",   "HairDrier", "Towel",
    "PageSwipe",  "Scissor",        "ScissorAsset",       "HairGelAndColor", "AssetsSelection",
    "HairStraightener", "Perfume",  "Camera",             "Surprise1", "Surprise2", "Surprise3",
    "Surprise4",  "Surprise5",      "Surprise6",          "Surprise7", "Surprise8", "Clapping",
    "Clapping2",  "Smile1",         "Smile2",             "Smile3",    "Shower",
};

// Casts each index to a value, which holds only while the enum runs from 0 to kCount - 1 without
// gaps.
constexpr std::array<SoundData::EAudio, SoundData::kCount> MakeAll() {
    std::array<SoundData::EAudio, SoundData::kCount> all{};
    for (int i = 0; i < SoundData::kCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<SoundData::EAudio>(i);
    return all;
}
constexpr auto kAll = MakeAll();

}  // namespace

const std::array<SoundData::EAudio, SoundData::kCount>& SoundData::All() { return kAll; }

std::string_view SoundData::Name(EAudio eAudio) {
    const int i = static_cast<int>(eAudio);
    if (i < 0 || i >= kCount) return {};
    return kNames[static_cast<std::size_t>(i)];
}

// Value 6 gives "PageSwipe" and loads "Audio/PageSwipe"; value 28 gives an empty name and returns
// null before any loading is tried.
engine::AudioClipPtr SoundData::GetAudio(EAudio eAudio) {
    const std::string_view name = Name(eAudio);
    if (name.empty()) return nullptr;
    return engine::Resources::Load<engine::AudioClip>("Audio/" + std::string(name));
}

}  // namespace tresselle
