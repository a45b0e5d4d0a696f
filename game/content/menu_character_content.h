#pragma once
// The preview characters "MainMenuCharacter/<id>": the resume screen's two previews and the
// menu's character figures. Built from the same description as the salon character, so every
// character the content holds has one: a root with the ResumeCharacterController, her Frame
// and body below it, the animator and reaction player on her Character object, and her strands
// five levels below the root in hairId order.
#include <memory>

namespace tresselle {

struct CharacterDescription;

void RegisterMenuCharacter(const std::shared_ptr<const CharacterDescription>& description);

}  // namespace tresselle
