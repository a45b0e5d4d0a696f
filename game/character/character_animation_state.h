#pragma once
// The reaction triggers of every character's animation controller, in value order. The trigger
// name is the value's name exactly as written ("Claping" included).
#include <array>
#include <string>

namespace tresselle {

enum class CharacterAnimationState : int {
    Idle2 = 0,
    Claping = 1,
    WaveLeftHand = 2,
    WaveRightHand = 3,
    Surprise = 4,
    PageSwap = 5,
    Entry = 6,
    FlyingKiss = 7,
    Camera = 8,
    Happy = 9,
};

inline constexpr int kCharacterAnimationStateCount = 10;

// The trigger names in value order.
const std::array<std::string, kCharacterAnimationStateCount>& CharacterAnimationStateNames();
// The trigger name of one value.
const std::string& TriggerName(CharacterAnimationState state);

}  // namespace tresselle
