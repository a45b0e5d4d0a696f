#include "game/character/main_character.h"

namespace tresselle {

void MainCharacter::Awake() {
    // First, before anything a derived class does: strands that wake later look the sprite set
    // up through _Instance.
    _Instance = this;
}

void MainCharacter::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

}  // namespace tresselle
