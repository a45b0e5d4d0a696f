#pragma once
// The game as a desktop application: where its data is, wherever it was installed or built,
// and the icon its window shows.
#include <string>

struct SDL_Window;

namespace tresselle::app {

// The asset folder for an executable in `exeDir` (with its trailing '/'): an installed game
// reads <prefix>/share/games/tresselle beside <prefix>/bin, a build tree or a copied build the
// assets/ folder beside the binary; failing both, `builtIn` (the folder the build wrote).
std::string FindAssetRoot(const std::string& exeDir, const std::string& builtIn);

// The data folder as an absolute path, made so once at start against the working folder: a
// relative one would change meaning if the working folder changed, and addresses made from it
// (file:// for the cached promotion picture) must be absolute. "." and ".." parts are resolved
// as text; an empty name stays empty (it is refused later).
std::string AbsoluteDataFolder(const std::string& path);

// The folder of the running executable (with its trailing '/'), empty when it cannot be told.
std::string ExecutableDirectory();

// Whether the first frame can be drawn by the offscreen rasteriser and shown in the window
// before its renderer exists: an X11 window made for OpenGL, where the renderer that follows
// draws in the same window (elsewhere the renderer may make the window again, losing it).
bool CanShowFrameBeforeRenderer(SDL_Window* window);
// Puts the offscreen renderer's last frame up in the window, through the window's own pixels
// (no renderer needed); false when it cannot. The window is left free for a renderer.
bool ShowFrameInWindow(SDL_Window* window);

// Gives the window the game's icon, drawn from the asset folder's icon.svg; false (and the
// window keeps the system's default) when it cannot be read.
bool SetWindowIcon(SDL_Window* window, const std::string& assetRoot);

}  // namespace tresselle::app
