#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <utility>

// The development build asks for the diagnostic log by default; every other build is quiet
// unless --log on is given.
#ifndef TRE_LOG_DEFAULT_ON
#define TRE_LOG_DEFAULT_ON 0
#endif

#ifndef TRE_VERSION
#define TRE_VERSION "unknown"
#endif

namespace tresselle::app {
namespace {

// Digits only, nothing else (no sign, spaces, exponent or trailing text): a whole number from
// `min` to `max`.
bool ParseWhole(const std::string& text, std::uint64_t min, std::uint64_t max, std::uint64_t& out) {
    // UINT64_MAX has 20 digits, so longer text is refused even if it is only padded with zeros.
    // Shorter padding is fine: "007" gives 7.
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently.
        // With v at 1844674407370955161, a last digit of 5 still fits and a 6 is refused.
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    // `out` is written only after this test, so a failed call leaves the caller's value alone.
    if (v < min || v > max) return false;
    out = v;
    return true;
}

// "WIDTHxHEIGHT" exactly, each from the smallest portrait window we lay out to 8192.
bool ParseWindow(const std::string& text, int& w, int& h) {
    // Splits at the first x. In "540x960x2" the second half is "960x2", which fails the digits
    // test, and "540x" leaves an empty half, which fails too.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::uint64_t a = 0, b = 0;
    if (!ParseWhole(text.substr(0, x), 90, 8192, a) || !ParseWhole(text.substr(x + 1), 160, 8192, b)) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Seconds per frame: finite and within range (NaN passes any range comparison, so finiteness
// is checked on its own).
bool ParseSeconds(const std::string& text, double& out) {
    // std::stod skips leading white space and counts it in `used`, so the length test below would
    // not notice it.
    if (text.empty() || text.size() > 40 || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    std::size_t used = 0;
    double d = 0;
    try {
        // Throws when there is no number or it does not fit a double; both count as a bad value.
        d = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // `used` is how many characters were read: "0.5s" reads 3 of 4 and is refused.
    if (used != text.size() || !std::isfinite(d) || d < 1e-4 || d > 1.0) return false;
    out = d;
    return true;
}

// Returns the exit code, so a failed check can print and leave ParseOptions in one statement.
int Refuse(const char* option, const std::string& expected, const std::string& got) {
    std::fprintf(stderr, "tresselle: %s: expected %s, got '%s'\n", option, expected.c_str(), got.c_str());
    return 2;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Tresselle: a hair salon and dress-up game"};
    // A flag takes no value: "--headless=3" or "--version=2" is a mistake, not a yes.
    cli.set_version_flag("--version", std::string("tresselle ") + TRE_VERSION)->disable_flag_override();
    // Numbers are taken as text and checked here, so that every bad value gets the same
    // clear message and nothing wraps or rounds; the help names what each one takes.
    std::string window, frames, dt, seed, scene, character;
    std::string log = TRE_LOG_DEFAULT_ON ? "on" : "off";
    auto* dataDirOption = cli.add_option("--data-dir", o.dataDir, "Folder for saves, photos and settings")
                              ->type_name("DIR");
    auto* windowOption = cli.add_option("--window", window, "Window size as WIDTHxHEIGHT (default: portrait, fits the display)")
                             ->type_name("WIDTHxHEIGHT");
    cli.add_flag("--fullscreen", o.fullscreen, "Full screen")->disable_flag_override();
    cli.add_flag("--headless", o.headless, "No window and no audio device")->disable_flag_override();
    cli.add_option("--renderer", o.renderer,
                   "Who draws the window: gpu (OpenGL), cpu (the game's own rasteriser) or auto (the default: "
                   "cpu where the display has no hardware OpenGL)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"auto", "gpu", "cpu"}));
    auto* framesOption =
        cli.add_option("--frames", frames, "Headless: number of frames to run (default 120)")->type_name("UINT");
    auto* dtOption =
        cli.add_option("--dt", dt, "Headless: seconds per frame, 0.0001 to 1 (default 1/60)")->type_name("SECONDS");
    auto* seedOption = cli.add_option("--seed", seed, "Random seed, a whole number")->type_name("UINT");
    cli.add_option("--log", log, "Diagnostic log on or off")->type_name("SWITCH")->check(CLI::IsMember({"on", "off"}));
    cli.add_flag("--mute", o.mute, "No sound")->disable_flag_override();
    auto* sceneOption =
        cli.add_option("--scene", scene, "Start in the scene with this build index (0 loading, 1 menu, 2 salon)")
            ->type_name("INDEX");
    auto* characterOption =
        cli.add_option("--character", character, "With --scene 2: the character to style")->type_name("ID");
    auto* replayOption = cli.add_option("--replay", o.replayFile, "Play this replay script headless (see docs/replay.md)")
                             ->type_name("FILE");
    auto* shotOption = cli.add_option("--screenshot-dir", o.screenshotDir, "Where replay screenshots go")->type_name("DIR");
    cli.add_option("--ads", o.ads, "Ad network: off (never fills) or test (labelled test ads)")
        ->type_name("NETWORK")
        ->check(CLI::IsMember({"off", "test"}));
    auto* promotionOption =
        cli.add_option("--promotion-url", o.promotionUrl, "Folder address of the promotion server")->type_name("URL");
    auto* inspectOption =
        cli.add_option("--inspect", o.inspectFile, "Print a save file as readable JSON and exit")->type_name("FILE");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // An empty value is never a default: an empty file or folder name must not quietly mean
    // the player's real data folder (or play the game there), and an empty number is no number.
    const std::pair<const CLI::Option*, const char*> named[] = {
        {dataDirOption, "a folder name"},    {inspectOption, "a file name"},     {replayOption, "a file name"},
        {shotOption, "a folder name"},       {promotionOption, "an address"},    {windowOption, "WIDTHxHEIGHT"},
        {framesOption, "a whole number"},    {dtOption, "seconds per frame"},   {seedOption, "a whole number"},
        {sceneOption, "a scene's build index"}, {characterOption, "a character number"},
    };
    for (const auto& [option, expected] : named)
        if (option->count() > 0 && option->as<std::string>().empty()) return Refuse(option->get_name().c_str(), expected, "");
    constexpr std::uint64_t kMaxFrames = 1000000;
    constexpr std::uint64_t kMaxIndex = 1000000;
    std::uint64_t v = 0;
    if (!window.empty()) {
        if (!ParseWindow(window, o.windowWidth, o.windowHeight))
            return Refuse("--window", "WIDTHxHEIGHT in pixels such as 540x960 (90x160 to 8192x8192)", window);
    }
    if (!frames.empty()) {
        if (!ParseWhole(frames, 0, kMaxFrames, v))
            return Refuse("--frames", "a whole number of frames from 0 to " + std::to_string(kMaxFrames), frames);
        o.frames = static_cast<int>(v);
    }
    if (!dt.empty() && !ParseSeconds(dt, o.dt))
        return Refuse("--dt", "seconds per frame from 0.0001 to 1, such as 0.0166", dt);
    if (!seed.empty()) {
        if (!ParseWhole(seed, 0, UINT64_MAX, v)) return Refuse("--seed", "a whole number from 0 to 2^64-1", seed);
        o.seed = v;
    }
    if (!scene.empty()) {
        if (!ParseWhole(scene, 0, kMaxIndex, v)) return Refuse("--scene", "a scene's build index such as 2", scene);
        o.scene = static_cast<int>(v);
    }
    if (!character.empty()) {
        if (!ParseWhole(character, 0, kMaxIndex, v)) return Refuse("--character", "a character number such as 0", character);
        o.character = static_cast<int>(v);
    }
    o.log = log == "on";
    return std::nullopt;
}

}  // namespace tresselle::app
