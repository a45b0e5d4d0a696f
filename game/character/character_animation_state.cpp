/*
 * Holds the trigger names in one table built on first use and indexed by enum value.
 */
#include "game/character/character_animation_state.h"

namespace tresselle {

const std::array<std::string, kCharacterAnimationStateCount>& CharacterAnimationStateNames() {
    static const std::array<std::string, kCharacterAnimationStateCount> names = {
        "Idle2", "Claping", "WaveLeftHand", "WaveRightHand", "Surprise",
        "PageSwap", "Entry", "FlyingKiss", "Camera", "Happy",
    };
    return names;
}

// The value must be 0 to 9; the index is not checked.
const std::string& TriggerName(CharacterAnimationState state) {
    return CharacterAnimationStateNames()[static_cast<int>(state)];
}

}  // namespace tresselle
