#include "app/desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

// Set by the build from the install layout (bin and share by default).
#ifndef TRE_INSTALL_DATA_FROM_BIN
#define TRE_INSTALL_DATA_FROM_BIN "../share/games/tresselle"
#endif

namespace tresselle::app {

std::string FindAssetRoot(const std::string& exeDir, const std::string& builtIn) {
    if (!exeDir.empty()) {
        for (const char* rel : {TRE_INSTALL_DATA_FROM_BIN, "assets"}) {
            const std::filesystem::path p = std::filesystem::path(exeDir) / rel;
            // The art folder marks a real asset folder (not, say, an unrelated share/games/tresselle).
            if (engine::DirectoryExists((p / "art").string())) {
                std::error_code ec;
                const auto clean = std::filesystem::weakly_canonical(p, ec);
                return ec ? p.string() : clean.string();
            }
        }
    }
    return builtIn;
}

std::string AbsoluteDataFolder(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;  // no working folder to resolve against: the checks that follow say so
    std::string out = absolute.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string dir(base);
    SDL_free(base);
    return dir;
}

bool CanShowFrameBeforeRenderer(SDL_Window* window) {
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    // Only SDL's OpenGL renderer is known to take the window over as it is.
    const char* render = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return !render || !*render || std::strcmp(render, "opengl") == 0;
}

bool ShowFrameInWindow(SDL_Window* window) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    auto frame = engine::Renderer::ReadPixels(0, 0, static_cast<float>(w), static_cast<float>(h));
    if (!frame) return false;
    // The frame is the game's area; the bars around it have the camera's backdrop colour.
    const engine::Camera* camera = engine::Camera::main();
    const engine::Color bg = camera ? camera->backgroundColor : engine::Color(0, 0, 0, 1);
    // The window's plain pixels on the display server; SDL would otherwise make them an
    // OpenGL texture, which needs the very renderer not made yet.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame->rgb.data(), frame->width, frame->height, 24,
                                                             frame->width * 3, SDL_PIXELFORMAT_RGB24);
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, channel(bg.x), channel(bg.y), channel(bg.z)));
    SDL_Rect at{engine::Screen::offsetX(), engine::Screen::offsetY(), w, h};
    bool shown = source && SDL_BlitSurface(source, nullptr, target, &at) == 0;
    if (source) SDL_FreeSurface(source);
    shown = shown && SDL_UpdateWindowSurface(window) == 0;
#if SDL_VERSION_ATLEAST(2, 28, 0)
    // A renderer may not share the window with a surface; the picture stays on the screen.
    SDL_DestroyWindowSurface(window);
#endif
    return shown;
}

bool SetWindowIcon(SDL_Window* window, const std::string& assetRoot) {
    if (!window) return false;
    SDL_RWops* in = SDL_RWFromFile((assetRoot + "/icon.svg").c_str(), "rb");
    if (!in) return false;
    // Window managers scale the icon down as they need; 128 pixels stays sharp in a task bar.
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(in, 128, 128);
    SDL_RWclose(in);
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace tresselle::app
