// tresselle: starts the engine, registers the game's scenes and runs the frame loop, in a
// window or headless for a fixed number of frames.
#include <SDL.h>

#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/options.h"
#include "app/check_scenes.h"
#include "app/desktop.h"
#include "app/replay.h"
#include "app/web_page.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/background_work.h"
#include "engine/core/joining_thread.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_resources.h"
#include "engine/scene/catalogue.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/core/save_file_view.h"
#include "game/scenes/scenes.h"
#include "game/screens/ui_language_list.h"

using namespace engine;

namespace {

// Every way out of main once the engine is up goes through here, in one order: the world
// first, while the audio, the renderer and the settings its components use are still alive.
class Teardown {
public:
    explicit Teardown(Host& host) : host_(host) {}
    Teardown(const Teardown&) = delete;
    Teardown& operator=(const Teardown&) = delete;
    ~Teardown() {
        World::Get().Reset();
        Preferences::Save();
        Preferences::Close();
        AudioEngine::Shutdown();
        Renderer::Shutdown();
        host_.Close();
    }

private:
    Host& host_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Drawing in a window through Mesa's software OpenGL takes and frees buffers of a megabyte
    // or so in every frame drawn; kept in the heap they are reused, while fresh pages from the
    // system cost a page fault each, about half of the idle game's own thread.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
    tresselle::app::Options opt;
    if (auto code = tresselle::app::ParseOptions(argc, argv, opt)) return *code;

    if (!opt.inspectFile.empty()) {
        std::string why;
        std::vector<std::string> notes;
        if (auto text = tresselle::InspectSaveFile(opt.inspectFile, &why, &notes)) {
            for (const auto& note : notes) std::fprintf(stderr, "tresselle: %s: %s\n", opt.inspectFile.c_str(), note.c_str());
            std::printf("%s\n", text->c_str());
            return 0;
        }
        std::fprintf(stderr, "tresselle: %s: %s\n", opt.inspectFile.c_str(), why.c_str());
        return 1;
    }

    std::optional<tresselle::app::ReplayScript> replay;
    if (!opt.replayFile.empty()) {
        std::string why;
        auto text = ReadFileText(opt.replayFile, &why, tresselle::app::kMaxReplayBytes);
        if (text) replay = tresselle::app::ParseReplay(*text, &why);
        if (!replay) {
            std::fprintf(stderr, "tresselle: replay %s: %s\n", opt.replayFile.c_str(), why.c_str());
            return 2;
        }
        // A replay is only repeatable on the fixed frame time of a headless run.
        opt.headless = true;
        opt.windowWidth = replay->width;
        opt.windowHeight = replay->height;
        if (replay->seed) opt.seed = replay->seed;
    }

    Log::SetEnabled(opt.log);
    Resources::SetAssetRoot(tresselle::app::FindAssetRoot(tresselle::app::ExecutableDirectory(), Resources::AssetRoot()));
    Log::Info("Assets: " + Resources::AssetRoot());
    // Without a usable data folder nothing the child makes could be kept: say so once, now.
    const std::string dataFolder =
        tresselle::app::AbsoluteDataFolder(opt.dataDir.empty() ? DataDirectory::DefaultPath() : opt.dataDir);
    // The saves and the game's own files never share a folder: deleting one must not delete the
    // other.
    if (std::string why; !DataDirectory::Open(dataFolder, &why, Resources::AssetRoot())) {
        std::fprintf(stderr, "tresselle: data folder: %s\n", why.c_str());
        return 1;
    }
    Preferences::Open(DataDirectory::Path() + "/preferences.json");
    // Every text in the family's language: a grown-up's choice in the settings, else the system's.
    Catalogue::Load(tresselle::StartLanguage());
    Random::Seed(opt.seed ? *opt.seed
                          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    Host host;
    Teardown teardown(host);
    HostOptions ho;
    ho.headless = opt.headless;
    ho.width = opt.windowWidth;
    ho.height = opt.windowHeight;
    ho.fullscreen = opt.fullscreen;
    ho.drawing = opt.renderer == "gpu"   ? HostOptions::Drawing::Gpu
                 : opt.renderer == "cpu" ? HostOptions::Drawing::Cpu
                                         : HostOptions::Drawing::Auto;
    // While the window opens, the loading picture is rasterised on another thread at the size
    // the window will have, so that the first frame only has to draw it. A single-threaded
    // build leaves it to the first frame.
    JoiningThread rasteriser;
    int guessedWidth = 0, guessedHeight = 0;
    if (!opt.headless && opt.scene == tresselle::kLoadingScene)
        ho.beforeWindow = [&](int w, int h) {
            // The art is sized for the game's area of the window.
            Screen::SetWindowSize(w, h);
            guessedWidth = Screen::width();
            guessedHeight = Screen::height();
            RegisterSpriteLoader();
            std::vector<std::shared_ptr<Texture>> art;
            for (const std::string& path : tresselle::LoadingSceneArt())
                if (auto sprite = Resources::Load<Sprite>(path)) art.push_back(sprite->texture);
            if constexpr (kThreaded)
                rasteriser = JoiningThread([art] {
                    for (const auto& texture : art) texture->pixels();
                });
        };
    std::string error;
    if (!host.Open(ho, &error)) {
        std::fprintf(stderr, "tresselle: %s\n", error.c_str());
        return 1;
    }
    // In a browser: what the page's script can ask the game.
    tresselle::app::InstallWebPage();
    if (guessedWidth > 0 && (Screen::width() != guessedWidth || Screen::height() != guessedHeight)) {
        // The window came out another size: the art is loaded again at the right one.
        if (rasteriser.joinable()) rasteriser.join();
        for (const std::string& path : tresselle::LoadingSceneArt()) Resources::Unload(path);
    }

    // One window renderer for the whole run: pictures need not stay in memory twice.
    Renderer::SetKeepTexturePixels(opt.headless);
    auto openRenderer = [&] {
        if (!Renderer::Init(host, &error)) return false;
        if (!opt.headless && !tresselle::app::SetWindowIcon(host.window(), Resources::AssetRoot()))
            Log::Warning("no window icon: " + Resources::AssetRoot() + "/icon.svg is not readable");
        return true;
    };
    // Setting up the window's renderer (OpenGL) takes longer than drawing a frame: where the
    // window allows it, the first frame is drawn offscreen and shown before the renderer is made.
    bool firstFrameOffscreen = !opt.headless && tresselle::app::CanShowFrameBeforeRenderer(host.window());
    bool rendererFailed = false;
    if (!(firstFrameOffscreen ? Renderer::InitOffscreen(Screen::width(), Screen::height(), &error) : openRenderer())) {
        std::fprintf(stderr, "tresselle: %s\n", error.c_str());
        return 1;
    }

    // Headless runs have no audio device; the engine keeps the same timing on a silent mixer.
    AudioEngine::Init(opt.mute || opt.headless);

    tresselle::Config().debugLog = opt.log;
    // The configuration file in D, then the command line over it.
    tresselle::LoadAdsConfigFile(DataDirectory::Path() + "/config.json", tresselle::Config().ads);
    if (!opt.ads.empty()) tresselle::Config().ads.backend = opt.ads;
    if (!opt.promotionUrl.empty()) tresselle::Config().ads.promotionUrl = opt.promotionUrl;
    tresselle::RegisterGameScenes();
    tresselle::app::RegisterCheckScenes();
    if (!SceneManager::HasScene(opt.scene)) {
        std::fprintf(stderr, "tresselle: there is no scene %d\n", opt.scene);
        return 2;
    }
    if (opt.scene == tresselle::kMenuScene || opt.scene == tresselle::kGameplayScene) {
        // Development entry past the loading scene: the managers it would have made.
        World::Get().BeginBuild();
        tresselle::CreatePersistentManagers();
        World::Get().EndBuild();
    }
    if (opt.scene == tresselle::kGameplayScene) {
        // Straight into the salon: the chosen character's record exactly as the menu takes it.
        const int character = opt.character >= 0 ? opt.character : 0;
        if (!tresselle::IsPlayableCharacter(character)) {
            std::fprintf(stderr, "tresselle: there is no character %d; the characters are %s\n", character,
                         tresselle::PlayableCharacterList().c_str());
            return 1;
        }
        if (!tresselle::GameManager::instance || !tresselle::GameManager::instance->LoadCharacterRecord(character)) {
            std::fprintf(stderr, "tresselle: no character %d\n", character);
            return 1;
        }
    }
    SceneManager::LoadScene(opt.scene);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // For the desktop benchmark (bench/desktop_bench.sh): once a second, the frames drawn,
    // presented and skipped so far, and of those drawn, how many only in part.
    FILE* frameStats = nullptr;
    if (const char* path = std::getenv("TRESSELLE_FRAME_STATS"); path && *path) frameStats = std::fopen(path, "w");
    const auto started = Clock::now();
    auto statsDue = started;
    [[maybe_unused]] int trimmedScene = -1;
    [[maybe_unused]] Clock::time_point trimAt{};
    auto frame = [&] {
        host.PumpEvents();
        Input::BeginFrame();
        double dt = opt.dt;
        if (!opt.headless) {
            const auto now = Clock::now();
            dt = Host::FrameStep(std::chrono::duration<double>(now - last).count());
            last = now;
        } else {
            // Work on another thread is done before the next frame, whatever the machine's load,
            // so a headless run repeats exactly.
            BackgroundWork::WaitIdle(std::chrono::seconds(10));
        }
        const std::uint64_t presented = Renderer::stats().presented;
        World::Get().Frame(dt);
        // A single-threaded build does its background work here, between frames, a few
        // milliseconds at a time (headless, all of it before the next frame, above).
        if constexpr (!kThreaded) BackgroundWork::RunQueued(Clock::now() + std::chrono::milliseconds(4));
#if defined(__GLIBC__)
        // A second after a new scene came up, its pictures are in the window's memory and the
        // scene before it is gone: the heap's free pages (kept for reuse, see above) go back.
        if (SceneManager::activeSceneIndex() != trimmedScene) {
            trimmedScene = SceneManager::activeSceneIndex();
            trimAt = Clock::now() + std::chrono::seconds(1);
        }
        if (trimAt != Clock::time_point{} && Clock::now() >= trimAt) {
            trimAt = {};
            malloc_trim(0);
        }
#endif
        if (firstFrameOffscreen) {
            // The first picture goes up now; the window's renderer draws from the next frame on.
            firstFrameOffscreen = false;
            if (!tresselle::app::ShowFrameInWindow(host.window())) Log::Warning("RENDER: the first frame could not be shown");
            if (rasteriser.joinable()) rasteriser.join();
            if (!openRenderer()) {
                std::fprintf(stderr, "tresselle: %s\n", error.c_str());
                rendererFailed = true;
                Application::Quit();
            }
        }
        // No renderer path runs faster than the display; a frame that changed nothing leaves
        // the loop asleep until the next one is due or a touch arrives, and while nothing but
        // slow idle motion goes on, the next one is due at the calm rate. A finger on the screen
        // keeps the full rate: whatever it drags or paints follows it in every frame.
        host.WaitForNextFrame(Renderer::stats().presented != presented,
                              Renderer::calm() && !Input::GetMouseButton(0));
        if (frameStats && Clock::now() >= statsDue) {
            const Renderer::FrameStats& st = Renderer::stats();
            std::fprintf(frameStats, "%.3f %llu %llu %llu %llu\n",
                         std::chrono::duration<double>(Clock::now() - started).count(),
                         static_cast<unsigned long long>(st.drawn), static_cast<unsigned long long>(st.presented),
                         static_cast<unsigned long long>(st.skipped), static_cast<unsigned long long>(st.partial));
            std::fflush(frameStats);
            statsDue += std::chrono::seconds(1);
        }
    };

    int exitCode = 0;
    if (replay) {
        std::string why;
        if (!tresselle::app::RunReplay(*replay, opt.screenshotDir, opt.dt, frame, &why)) {
            std::fprintf(stderr, "tresselle: replay %s: %s\n", opt.replayFile.c_str(), why.c_str());
            exitCode = 3;
        }
    } else {
        const int frameLimit = opt.headless ? (opt.frames >= 0 ? opt.frames : 120) : opt.frames;
#if defined(__EMSCRIPTEN__)
        // The browser calls back once per animation frame; this never returns.
        tresselle::app::RunFrameLoop([&] {
            const std::uint64_t before = Renderer::stats().presented;
            frame();
            return Renderer::stats().presented != before;
        });
#endif
        for (int n = 0; !Application::quitRequested(); ++n) {
            if (frameLimit >= 0 && n >= frameLimit) break;
            frame();
        }
    }

    if (rendererFailed) exitCode = 1;

    // Closing the window is the desktop's way of leaving the app: treat it as a pause first,
    // so everything that saves on pause has saved.
    if (frameStats) std::fclose(frameStats);
    // A photo still being written is finished before the program ends.
    BackgroundWork::WaitIdle(std::chrono::seconds(10));
    Application::SetPaused(true);
    return exitCode;
}
