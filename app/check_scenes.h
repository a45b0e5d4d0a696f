#pragma once
// Small scenes that exist only to check the engine end to end in a real window or headless
// (build indices from 100 up; never reached from the game itself).
namespace tresselle::app {

inline constexpr int kButtonCheckScene = 100;

// Registers the check scenes with the scene manager.
void RegisterCheckScenes();

}  // namespace tresselle::app
