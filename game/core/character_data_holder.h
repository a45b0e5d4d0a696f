#pragma once
// A data asset that carries one character record: the built-in starting looks at
// "CharacterData/Character_{id}", and the wrapper of a record read from a save file.
#include "game/core/character_data.h"

namespace tresselle {

struct CharacterDataHolder {
    CharacterData characterData;
};

}  // namespace tresselle
