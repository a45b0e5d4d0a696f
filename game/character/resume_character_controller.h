#pragma once
// ResumeCharacterController: the root of a preview character ("MainMenuCharacter/<id>"), on the
// resume screen and as the menu's character figures. Before its first frame a Resume preview
// dresses itself from the current record (fetchCharacterData); a Restart preview keeps the
// template's fresh look. The renderers are children of the preview and die with it.
#include "engine/core/scene_object.h"
#include "game/character/character_state.h"
#include "game/character/dressed_character.h"

namespace tresselle {

class ResumeCharacterController : public DressedCharacter {
public:
    CharacterState characterState = CharacterState::Restart;

    // Puts the record's items and make-up on the preview, each slot only when its flag is set.
    // An id outside its table leaves that slot as it is.
    void fetchCharacterData();

    ResumeCharacterController() { callInUpdate = false; }

protected:
    void Start() override;
};

}  // namespace tresselle
