#pragma once
// Command-line options of the tresselle executable.
#include <cstdint>
#include <optional>
#include <string>

namespace tresselle::app {

struct Options {
    std::string dataDir;  // empty: the platform default
    int windowWidth = 0, windowHeight = 0;
    bool fullscreen = false;
    bool headless = false;
    std::string renderer = "auto";  // auto, gpu or cpu: who draws the window
    int frames = -1;      // headless: frames to run (default 120 without a replay)
    double dt = 1.0 / 60.0;
    std::optional<std::uint64_t> seed;
    bool log = false;  // the diagnostic log (on by default only in the development build)
    bool mute = false;
    int scene = 0;
    int character = -1;
    std::string replayFile;
    std::string screenshotDir;
    std::string inspectFile;
    std::string ads;           // empty: as the configuration file says (default "off")
    std::string promotionUrl;  // empty: as the configuration file says (default: none)
};

// Parses argv; on --help or a bad option prints and returns the exit code to use.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace tresselle::app
