#pragma once
// The game's scenes by build index: 0 loading, 1 "MainMenu", 2 gameplay. Each is built in code.

namespace tresselle {

inline constexpr int kLoadingScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

// Registers every scene with the scene manager; safe to call more than once.
void RegisterGameScenes();

}  // namespace tresselle
