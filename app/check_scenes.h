#pragma once
// Small scenes that exist only to check the engine end to end in a real window or headless
// (build indices from 100 up; never reached from the game itself).
namespace tresselle::app {

inline constexpr int kButtonCheckScene = 100;
// Saves the game record, character 0's record and a setting every frame, each time with a
// higher number, so that a run killed at any moment shows whether a save can be torn.
inline constexpr int kSaveCheckScene = 101;

// Registers the check scenes with the scene manager.
void RegisterCheckScenes();

}  // namespace tresselle::app
