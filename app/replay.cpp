/*
 * Turns JSON text into a checked list of steps, then plays that list by queueing pointer and key
 * input and calling the caller's frame function. Shape, ranges and file names are checked while
 * parsing, so a malformed script fails before its first frame runs. Positions stay in the space
 * they were written in until their step runs, because the window size, camera and on-screen
 * controls may differ by then. Playback dereferences points and reuses key names on the strength
 * of the parser's checks, so a script built in any other way must keep the same rules. Errors from
 * both phases count steps from 0.
 */
#include "app/replay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/controls.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace tresselle::app {
namespace {

using nlohmann::json;
using engine::Vec2;

// A million frames is over four hours of game time at 60 per second.
constexpr std::uint64_t kMaxFrames = 1000000;

// Returns false so that a bool function can report and leave in one statement. A null `error`
// drops the message but still fails.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Accepts integers and fractions but not numbers in quotes or booleans. `out` may already be
// overwritten when the result is false, so callers must not use it then.
bool ReadNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// The size is tested before the elements are indexed, and `out` is assigned only once both numbers
// are good.
bool ReadPair(const json& j, Vec2& out) {
    double x, y;
    if (!j.is_array() || j.size() != 2 || !ReadNumber(j[0], x) || !ReadNumber(j[1], y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Exactly one key is required, so a point can never name two spaces at once. On failure `why`
// holds only the reason; the caller adds the step number and the key it was reading.
bool ReadPoint(const json& j, ReplayPoint& out, std::string& why) {
    if (!j.is_object() || j.size() != 1) {
        why = "expected one of {\"world\": [x, y]}, {\"ui\": [x, y]}, {\"screen\": [x, y]}, "
              "{\"action\": \"Class.Operation(args)\"}";
        return false;
    }
    const auto it = j.begin();
    const std::string& key = it.key();
    const json& value = it.value();
    // Only the form is checked here: whether a control is bound to the operation is known only
    // when the step runs, in ToPixels.
    if (key == "action") {
        if (!value.is_string() || value.get<std::string>().empty()) {
            why = "\"action\" takes the bound operation as text, such as \"UiGameplay.OnCombButtonClick()\"";
            return false;
        }
        out.space = ReplayPoint::Space::Action;
        out.action = value.get<std::string>();
        return true;
    }
    if (key == "world")
        out.space = ReplayPoint::Space::World;
    else if (key == "ui")
        out.space = ReplayPoint::Space::Ui;
    else if (key == "screen")
        out.space = ReplayPoint::Space::Screen;
    else {
        why = "unknown point space '" + key + "'";
        return false;
    }
    if (!ReadPair(value, out.value)) {
        why = "the point needs two numbers";
        return false;
    }
    return true;
}

// Screenshot names become file names: keep them to a safe alphabet so a script cannot write
// outside its screenshot folder.
bool SafeName(const std::string& n) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files; the alphabet below
    // has no slash or backslash, so a name can't contain a folder.
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// Used twice: ParseReplay calls it to validate the name, and RunReplay calls it again on the
// stored text to get the key.
bool ParseKey(const std::string& name, engine::Key& key) {
    if (name == "escape" || name == "back") {
        key = engine::Key::Escape;
        return true;
    }
    if (name == "space") {
        key = engine::Key::Space;
        return true;
    }
    // A space (32) is outside this range, which is why it has its own word above. Letters are
    // lowered before the cast, so "A" and "a" give the same key; the cast relies on engine::Key
    // using character codes for these keys.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        key = static_cast<engine::Key>(std::tolower(static_cast<unsigned char>(name[0])));
        return true;
    }
    return false;
}

}  // namespace

// Stops at the first problem and returns nothing, so a partly read script never reaches the
// caller. `error` is left untouched on success.
std::optional<ReplayScript> ParseReplay(const std::string& text, std::string* error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // The parser's own words say what and where ("number overflow parsing '1e400'"); its
        // "[json.exception.parse_error.101] " tag says nothing to a reader.
        std::string what = e.what();
        // The prefix test matters because "] " could also occur inside an untagged message, which
        // must be kept whole.
        if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
            what.erase(0, tag + 2);
        Fail(error, "the replay is not valid JSON: " + what);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Fail(error, "the replay is not a JSON object");
        return std::nullopt;
    }
    ReplayScript s;
    // Each key is tested with contains() before it is indexed, since [] on this non-const object
    // would insert a missing key as null. An absent "window" keeps the default size from
    // ReplayScript.
    if (doc.contains("window")) {
        const json& w = doc["window"];
        // Only whole, non-negative literals count as unsigned: 540 passes, while 540.0 and -540
        // are refused. The type tests come first so that get() is called only on numbers.
        if (!w.is_array() || w.size() != 2 || !w[0].is_number_unsigned() || !w[1].is_number_unsigned() ||
            w[0].get<std::uint64_t>() < 90 || w[1].get<std::uint64_t>() < 160 || w[0].get<std::uint64_t>() > 8192 ||
            w[1].get<std::uint64_t>() > 8192) {
            Fail(error, "\"window\" must be [width, height] in whole pixels, from 90 x 160 to 8192 x 8192");
            return std::nullopt;
        }
        s.width = static_cast<int>(w[0].get<std::uint64_t>());
        s.height = static_cast<int>(w[1].get<std::uint64_t>());
    }
    if (doc.contains("seed")) {
        if (!doc["seed"].is_number_unsigned()) {
            Fail(error, "\"seed\" must be a non-negative integer");
            return std::nullopt;
        }
        s.seed = doc["seed"].get<std::uint64_t>();
    }
    if (!doc.contains("steps") || !doc["steps"].is_array()) {
        Fail(error, "the replay needs a \"steps\" array");
        return std::nullopt;
    }
    int index = 0;
    for (const json& j : doc["steps"]) {
        const std::string where = "step " + std::to_string(index++) + ": ";
        std::string why;
        if (!j.is_object() || j.empty()) {
            Fail(error, where + "each step is an object such as {\"wait\": 1.0}");
            return std::nullopt;
        }
        ReplayStep st;
        // Its std::nullopt result converts to the function's empty optional, so `return bad(...)`
        // both records the message and ends the parse.
        auto bad = [&](const std::string& w) {
            Fail(error, where + w);
            return std::nullopt;
        };
        // The kind is chosen by the first key in this chain that is present, so the order of the
        // tests decides for a step that holds more than one of them.
        if (j.contains("wait")) {
            st.kind = ReplayStep::Kind::Wait;
            if (!ReadNumber(j["wait"], st.seconds) || st.seconds < 0 || st.seconds > 3600) return bad("\"wait\" takes seconds");
        } else if (j.contains("frames")) {
            st.kind = ReplayStep::Kind::Frames;
            // Read as unsigned 64-bit first: a count past 2^31 must be refused, not wrapped.
            if (!j["frames"].is_number_unsigned() || j["frames"].get<std::uint64_t>() > kMaxFrames)
                return bad("\"frames\" takes a whole number of frames from 0 to " + std::to_string(kMaxFrames));
            st.frames = static_cast<int>(j["frames"].get<std::uint64_t>());
        } else if (j.contains("press") || j.contains("tap") || j.contains("move")) {
            const char* k = j.contains("press") ? "press" : j.contains("tap") ? "tap" : "move";
            st.kind = j.contains("press") ? ReplayStep::Kind::Press
                      : j.contains("tap") ? ReplayStep::Kind::Tap
                                          : ReplayStep::Kind::Move;
            ReplayPoint p;
            if (!ReadPoint(j[k], p, why)) return bad(std::string("\"") + k + "\": " + why);
            st.point = p;
            // Left out, `seconds` stays 0, which RunReplay turns into a move of one frame.
            if (j.contains("seconds")) {
                if (st.kind != ReplayStep::Kind::Move) return bad("only \"move\" takes \"seconds\"");
                if (!ReadNumber(j["seconds"], st.seconds) || st.seconds < 0 || st.seconds > 600)
                    return bad("\"seconds\" must be a number of seconds");
            }
        } else if (j.contains("release")) {
            st.kind = ReplayStep::Kind::Release;
            if (!j["release"].is_object()) return bad("\"release\" takes {}");
            // An empty object leaves `point` unset, meaning a release wherever the pointer was
            // last; otherwise it must be a full point.
            if (!j["release"].empty()) {
                ReplayPoint p;
                if (!ReadPoint(j["release"], p, why)) return bad("\"release\": " + why);
                st.point = p;
            }
        } else if (j.contains("key")) {
            st.kind = ReplayStep::Kind::Key;
            engine::Key key;
            if (!j["key"].is_string() || !ParseKey(j["key"].get<std::string>(), key))
                return bad("\"key\" takes \"escape\" or one printable character");
            st.text = j["key"].get<std::string>();
        } else if (j.contains("controls")) {
            st.kind = ReplayStep::Kind::Controls;
            if (!j["controls"].is_string() || !SafeName(j["controls"].get<std::string>()))
                return bad("\"controls\" takes a file name of letters, digits, '-', '_' and '.'");
            st.text = j["controls"].get<std::string>();
        } else if (j.contains("screenshot")) {
            st.kind = ReplayStep::Kind::Screenshot;
            if (!j["screenshot"].is_string() || !SafeName(j["screenshot"].get<std::string>()))
                return bad("\"screenshot\" takes a file name of letters, digits, '-', '_' and '.'");
            st.text = j["screenshot"].get<std::string>();
        } else {
            return bad("unknown step " + j.begin().key());
        }
        s.steps.push_back(std::move(st));
    }
    return s;
}

namespace {
// Window pixels (bottom-left origin) of a point as things stand now.
bool ToPixels(const ReplayPoint& p, Vec2& out, std::string& why) {
    using engine::Screen;
    // Uses the window size and camera at the moment of the call, so the same point can give
    // different pixels in different steps. `out` is written only on success.
    switch (p.space) {
        case ReplayPoint::Space::Screen: out = p.value; return true;
        case ReplayPoint::Space::Ui:
            // Scales from the 1080 x 1920 canvas and flips y. In a 540 x 960 window, [540, 1800]
            // becomes x = 540 / 1080 * 540 = 270 and y = 120 / 1920 * 960 = 60 pixels above the
            // bottom.
            out = {p.value.x / 1080.0f * static_cast<float>(Screen::width()),
                   (1920.0f - p.value.y) / 1920.0f * static_cast<float>(Screen::height())};
            return true;
        case ReplayPoint::Space::World: out = WorldToWindowPixels(p.value); return true;
        case ReplayPoint::Space::Action:
            if (auto at = FindActionPoint(p.action, &why)) {
                out = *at;
                return true;
            }
            return false;
    }
    return false;
}
}  // namespace

// `frameTime` must be above zero and should be the time that one call of `frame` advances, since
// waits and moves are turned into frame counts with it. A quit returns true even with steps left;
// false always means that a step failed.
bool RunReplay(const ReplayScript& script, const std::string& shotDir, double frameTime,
               const std::function<void()>& frame, std::string* error) {
    using engine::Input;
    // A quit (the exit pop-up's yes, a stop signal) ends the replay after that frame, as it
    // ends any run: the steps left are not played.
    auto quit = [] { return engine::Application::quitRequested(); };
    // Carried from step to step: a move starts from it and a release without a point uses it. It
    // begins at the middle of the window.
    Vec2 pointer{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
    int index = 0;
    for (const ReplayStep& st : script.steps) {
        if (quit()) return true;
        const std::string where = "step " + std::to_string(index++) + ": ";
        std::string why;
        auto at = [&](const ReplayPoint& p, Vec2& out) {
            if (ToPixels(p, out, why)) return true;
            Fail(error, where + why);
            return false;
        };
        switch (st.kind) {
            case ReplayStep::Kind::Wait: {
                // Rounds up so that a wait is not cut short, with a small allowance so that a
                // quotient a hair above a whole number doesn't cost an extra frame: 2.5 seconds at
                // 1/60 is 150 frames, not 151. A wait of 0 runs none. The parser's limit of 3600
                // seconds keeps the count within an int even at 0.0001 seconds per frame
                // (36,000,000).
                const int n = static_cast<int>(std::ceil(st.seconds / frameTime - 1e-6));
                for (int i = 0; i < n && !quit(); ++i) frame();
                break;
            }
            case ReplayStep::Kind::Frames:
                for (int i = 0; i < st.frames && !quit(); ++i) frame();
                break;
            case ReplayStep::Kind::Press:
                // The parser sets `point` for every press, tap and move, so it is dereferenced
                // without a test; only a release may lack one.
                if (!at(*st.point, pointer)) return false;
                Input::QueuePointerDown(pointer);
                frame();
                break;
            case ReplayStep::Kind::Tap:
                if (!at(*st.point, pointer)) return false;
                // The press and the release are queued on either side of a frame, so that the game
                // runs a frame with the pointer down before it goes up.
                Input::QueuePointerDown(pointer);
                frame();
                Input::QueuePointerUp(pointer);
                frame();
                break;
            case ReplayStep::Kind::Move: {
                const Vec2 from = pointer;
                Vec2 to;
                // The target is resolved once, before the first frame of the glide, so a camera or
                // control that moves meanwhile doesn't bend the path.
                if (!at(*st.point, to)) return false;
                const int n = std::max(1, static_cast<int>(std::lround(st.seconds / frameTime)));
                for (int i = 1; i <= n && !quit(); ++i) {
                    // Counting from 1 to n leaves out the starting point and ends on the target.
                    // With 0.5 seconds at 1/60, n is 30 and each frame covers a thirtieth of the
                    // way. Updating `pointer` itself lets the next step continue from there.
                    pointer = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
                    Input::QueuePointerMove(pointer);
                    frame();
                }
                break;
            }
            case ReplayStep::Kind::Release:
                if (st.point && !at(*st.point, pointer)) return false;
                Input::QueuePointerUp(pointer);
                frame();
                break;
            case ReplayStep::Kind::Key: {
                engine::Key key = engine::Key::Escape;
                // The result is not tested because ParseReplay has already accepted this text.
                ParseKey(st.text, key);
                Input::QueueKeyDown(key);
                Input::QueueKeyUp(key);
                frame();
                break;
            }
            case ReplayStep::Kind::Controls: {
                // The folder is needed only by steps that write files, so it is checked here and a
                // script without such steps runs without one.
                if (shotDir.empty()) return Fail(error, where + "a controls file needs --screenshot-dir");
                if (!engine::CreateDirectories(shotDir, &why)) return Fail(error, where + why);
                // The extension is added only when missing: "menu" and "menu.json" both write
                // menu.json.
                const std::string path = shotDir + "/" + st.text + (st.text.ends_with(".json") ? "" : ".json");
                if (!engine::WriteFileAtomic(path, ControlsJson(ListControls()), &why)) return Fail(error, where + why);
                break;
            }
            case ReplayStep::Kind::Screenshot: {
                if (!engine::Renderer::ready()) return Fail(error, where + "screenshots need the renderer");
                if (shotDir.empty()) return Fail(error, where + "screenshots need --screenshot-dir");
                if (!engine::CreateDirectories(shotDir, &why)) return Fail(error, where + why);
                std::optional<engine::RgbImage> image;
                // Read the frame once it is fully drawn (render hooks run in the order they were
                // added; the renderer's own was added first).
                auto& world = engine::World::Get();
                const auto hook = world.AddHook(engine::World::Phase::Render, [&] {
                    image = engine::Renderer::ReadPixels(0, 0, static_cast<float>(engine::Screen::width()),
                                                         static_cast<float>(engine::Screen::height()));
                });
                // Runs one real frame so that the hook fires, which means a screenshot also moves
                // the game on by a frame.
                frame();
                // The hook holds references to `image` and other locals of this step, so it must
                // be removed before they go out of scope; left in place, it would also read the
                // pixels back on every later frame.
                world.RemoveHook(hook);
                if (!image) return Fail(error, where + "the frame could not be read back");
                const std::string path = shotDir + "/" + st.text + (st.text.ends_with(".png") ? "" : ".png");
                if (!engine::WriteFileAtomic(path, engine::EncodePng(*image), &why))
                    return Fail(error, where + why);
                break;
            }
        }
    }
    return true;
}

}  // namespace tresselle::app
