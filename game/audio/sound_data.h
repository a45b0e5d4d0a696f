#pragma once
// The game's sound catalogue. Every value names a built-in clip at "Audio/<name>", so the
// names below are also the clips' file names and must not be changed.
#include <array>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace tresselle {

class SoundData {
public:
    enum class EAudio : int {
        Background = 0,
        ClickEntryExit = 1,
        CharacterSelection = 2,
        Shampoo = 3,
        HairDrier = 4,
        Towel = 5,
        PageSwipe = 6,
        Scissor = 7,
        ScissorAsset = 8,
        HairGelAndColor = 9,
        AssetsSelection = 10,
        HairStraightener = 11,
        Perfume = 12,
        Camera = 13,
        Surprise1 = 14,
        Surprise2 = 15,
        Surprise3 = 16,
        Surprise4 = 17,
        Surprise5 = 18,
        Surprise6 = 19,
        Surprise7 = 20,
        Surprise8 = 21,
        Clapping = 22,
        Clapping2 = 23,
        Smile1 = 24,
        Smile2 = 25,
        Smile3 = 26,
        Shower = 27,
    };
    static constexpr int kCount = 28;

    // Every value in catalogue order (value i at index i).
    static const std::array<EAudio, kCount>& All();
    // The value's name ("PageSwipe" for 6); empty for a number outside the catalogue.
    static std::string_view Name(EAudio eAudio);
    // The clip of the value, loaded from "Audio/" + its name; null when there is none.
    static engine::AudioClipPtr GetAudio(EAudio eAudio);
};

}  // namespace tresselle
