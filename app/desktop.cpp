#include "app/desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/platform/files.h"

// Set by the build from the install layout (bin and share by default).
#ifndef TRE_INSTALL_DATA_FROM_BIN
#define TRE_INSTALL_DATA_FROM_BIN "../share/tresselle"
#endif

namespace tresselle::app {

std::string FindAssetRoot(const std::string& exeDir, const std::string& builtIn) {
    if (!exeDir.empty()) {
        for (const char* rel : {TRE_INSTALL_DATA_FROM_BIN, "assets"}) {
            const std::filesystem::path p = std::filesystem::path(exeDir) / rel;
            // The art folder marks a real asset folder (not, say, an unrelated share/tresselle).
            if (engine::DirectoryExists((p / "art").string())) {
                std::error_code ec;
                const auto clean = std::filesystem::weakly_canonical(p, ec);
                return ec ? p.string() : clean.string();
            }
        }
    }
    return builtIn;
}

std::string ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string dir(base);
    SDL_free(base);
    return dir;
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
