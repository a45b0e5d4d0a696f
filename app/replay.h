#pragma once
// Replay scripts: timed presses, moves, releases, keys, waits and screenshots, played in game
// time on the headless engine so that a run repeats exactly.
//
// { "window": [540, 960], "seed": 7,
//   "steps": [ {"wait": 2.5}, {"press": {"world": [0, 2]}}, {"move": {"world": [1, 1]}, "seconds": 0.5},
//              {"release": {}}, {"tap": {"ui": [540, 1800]}}, {"key": "escape"}, {"frames": 3},
//              {"screenshot": "after-cut"} ] }
//
// "world" is in the main camera's world units, "ui" in pixels of the 1080 x 1920 reference
// canvas with the origin at the top-left, "screen" in window pixels with the origin at the
// bottom-left, {"action": "Class.Operation(args)"} the centre of the control bound to that
// operation (found when the step runs). A press, release, key or tap takes one frame (a tap
// two); a move without "seconds" one frame, with "seconds" it glides the pointer over that many
// seconds of frames. {"controls": "NAME"} writes the controls on screen to NAME.json beside the
// screenshots and takes no frame. docs/replay.md describes the whole format.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tresselle::app {

struct ReplayPoint {
    enum class Space { World, Ui, Screen, Action } space = Space::World;
    engine::Vec2 value{0, 0};
    std::string action;  // Space::Action: the bound operation, exactly as recorded
};

struct ReplayStep {
    enum class Kind { Wait, Frames, Press, Move, Release, Tap, Key, Screenshot, Controls } kind = Kind::Wait;
    double seconds = 0;
    int frames = 0;
    std::optional<ReplayPoint> point;
    std::string text;  // key name, screenshot or controls file name
};

struct ReplayScript {
    int width = 540, height = 960;
    std::optional<std::uint64_t> seed;
    std::vector<ReplayStep> steps;
};

// Nothing (and a message naming the step) when the script is not valid.
std::optional<ReplayScript> ParseReplay(const std::string& text, std::string* error);
// The largest replay file read: a script of a few thousand steps is a few hundred kilobytes.
inline constexpr std::size_t kMaxReplayBytes = std::size_t{16} << 20;

// Plays the steps, calling `frame` once per frame; screenshots go to `screenshotDir`.
// Returns false with a message when a step cannot run (for example a screenshot without a
// renderer, an unwritable folder or an action that no control on screen is bound to).
bool RunReplay(const ReplayScript& script, const std::string& screenshotDir, double frameTime,
               const std::function<void()>& frame, std::string* error);

}  // namespace tresselle::app
