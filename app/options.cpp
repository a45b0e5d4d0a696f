#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace tresselle::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Tresselle: a hair salon and dress-up game"};
    std::string window;
    std::string log = "on";
    std::uint64_t seed = 0;
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, photos and settings");
    cli.add_option("--window", window, "Window size as WIDTHxHEIGHT (default: portrait, fits the display)");
    cli.add_flag("--fullscreen", o.fullscreen, "Full screen");
    cli.add_flag("--headless", o.headless, "No window and no audio device");
    cli.add_option("--frames", o.frames, "Headless: number of frames to run")->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", o.dt, "Headless: seconds per frame")->check(CLI::Range(1e-4, 1.0));
    auto* seedOpt = cli.add_option("--seed", seed, "Random seed");
    cli.add_option("--log", log, "Diagnostic log on or off")->check(CLI::IsMember({"on", "off"}));
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_option("--scene", o.scene, "Start in the scene with this build index (0 loading, 1 menu, 2 salon)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--character", o.character, "With --scene 2: the character to style")->check(CLI::NonNegativeNumber);
    cli.add_option("--replay", o.replayFile, "Headless: play this replay script");
    cli.add_option("--screenshot-dir", o.screenshotDir, "Where replay screenshots go");
    cli.add_option("--inspect", o.inspectFile, "Print a save file as readable JSON and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 90 || h < 160 ||
            w > 8192 || h > 8192) {
            std::fprintf(stderr, "--window: expected WIDTHxHEIGHT such as 540x960, got '%s'\n", window.c_str());
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (*seedOpt) o.seed = seed;
    o.log = log == "on";
    return std::nullopt;
}

}  // namespace tresselle::app
