#pragma once
namespace tresselle {

// The state of a resume-screen preview; only Resume previews read the record.
enum class CharacterState : int { Restart = 0, Resume = 1 };

}  // namespace tresselle
