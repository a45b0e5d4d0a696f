// tresselle: starts the engine, registers the game's scenes and runs the frame loop, in a
// window or headless for a fixed number of frames.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/scenes/scenes.h"

namespace {

using namespace engine;

std::string ExecutableAssetRoot() {
    // An installed or copied build keeps its assets beside the binary.
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        if (DirectoryExists(dir)) return dir;
    }
    return Resources::AssetRoot();
}

}  // namespace

int main(int argc, char** argv) {
    tresselle::app::Options opt;
    if (auto code = tresselle::app::ParseOptions(argc, argv, opt)) return *code;

    Log::SetEnabled(opt.log);
    Resources::SetAssetRoot(ExecutableAssetRoot());
    DataDirectory::Set(opt.dataDir.empty() ? DataDirectory::DefaultPath() : opt.dataDir);
    Preferences::Open(DataDirectory::Path() + "/preferences.json");
    Random::Seed(opt.seed ? *opt.seed
                          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    Host host;
    HostOptions ho;
    ho.headless = opt.headless;
    ho.width = opt.windowWidth;
    ho.height = opt.windowHeight;
    ho.fullscreen = opt.fullscreen;
    std::string error;
    if (!host.Open(ho, &error)) {
        std::fprintf(stderr, "tresselle: %s\n", error.c_str());
        return 1;
    }

    tresselle::RegisterGameScenes();
    SceneManager::LoadScene(opt.scene);

    const int frameLimit = opt.headless ? (opt.frames >= 0 ? opt.frames : 120) : opt.frames;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int frame = 0; !Application::quitRequested(); ++frame) {
        if (frameLimit >= 0 && frame >= frameLimit) break;
        host.PumpEvents();
        Input::BeginFrame();
        double dt = opt.dt;
        if (!opt.headless) {
            const auto now = Clock::now();
            // A long stall (a dragged window, a breakpoint) must not become one huge step.
            dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        World::Get().Frame(dt);
    }

    // Closing the window is the desktop's way of leaving the app: treat it as a pause first,
    // so everything that saves on pause has saved.
    Application::SetPaused(true);
    World::Get().Reset();
    Preferences::Save();
    Preferences::Close();
    host.Close();
    return 0;
}
