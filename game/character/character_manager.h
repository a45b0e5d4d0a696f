#pragma once
// CharacterManager: puts the chosen character on stage. When it first becomes active it
// instantiates the template "GameplayCharacter/<selectedCharacterID>" under its own object;
// without such a template the salon simply has no character.
#include "engine/core/component.h"

namespace tresselle {

class CharacterManager : public engine::Component {
protected:
    void Start() override;
};

}  // namespace tresselle
