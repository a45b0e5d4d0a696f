#include "app/replay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace tresselle::app {
namespace {

using nlohmann::json;
using engine::Vec2;

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

bool ReadNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

bool ReadPair(const json& j, Vec2& out) {
    double x, y;
    if (!j.is_array() || j.size() != 2 || !ReadNumber(j[0], x) || !ReadNumber(j[1], y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool ReadPoint(const json& j, ReplayPoint& out, std::string& why) {
    if (!j.is_object() || j.size() != 1) {
        why = "expected one of {\"world\": [x, y]}, {\"ui\": [x, y]}, {\"screen\": [x, y]}";
        return false;
    }
    const auto it = j.begin();
    const std::string& key = it.key();
    const json& value = it.value();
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
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

bool ParseKey(const std::string& name, engine::Key& key) {
    if (name == "escape" || name == "back") {
        key = engine::Key::Escape;
        return true;
    }
    if (name == "space") {
        key = engine::Key::Space;
        return true;
    }
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        key = static_cast<engine::Key>(std::tolower(static_cast<unsigned char>(name[0])));
        return true;
    }
    return false;
}

}  // namespace

std::optional<ReplayScript> ParseReplay(const std::string& text, std::string* error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Fail(error, "the replay is not a JSON object");
        return std::nullopt;
    }
    ReplayScript s;
    if (doc.contains("window")) {
        Vec2 wh;
        if (!ReadPair(doc["window"], wh) || wh.x < 90 || wh.y < 160 || wh.x > 8192 || wh.y > 8192) {
            Fail(error, "\"window\" must be [width, height] in pixels");
            return std::nullopt;
        }
        s.width = static_cast<int>(wh.x);
        s.height = static_cast<int>(wh.y);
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
        auto bad = [&](const std::string& w) {
            Fail(error, where + w);
            return std::nullopt;
        };
        if (j.contains("wait")) {
            st.kind = ReplayStep::Kind::Wait;
            if (!ReadNumber(j["wait"], st.seconds) || st.seconds < 0 || st.seconds > 3600) return bad("\"wait\" takes seconds");
        } else if (j.contains("frames")) {
            st.kind = ReplayStep::Kind::Frames;
            if (!j["frames"].is_number_unsigned() || j["frames"].get<int>() > 1000000) return bad("\"frames\" takes a count");
            st.frames = j["frames"].get<int>();
        } else if (j.contains("press") || j.contains("tap") || j.contains("move")) {
            const char* k = j.contains("press") ? "press" : j.contains("tap") ? "tap" : "move";
            st.kind = j.contains("press") ? ReplayStep::Kind::Press
                      : j.contains("tap") ? ReplayStep::Kind::Tap
                                          : ReplayStep::Kind::Move;
            ReplayPoint p;
            if (!ReadPoint(j[k], p, why)) return bad(std::string("\"") + k + "\": " + why);
            st.point = p;
            if (j.contains("seconds")) {
                if (st.kind != ReplayStep::Kind::Move) return bad("only \"move\" takes \"seconds\"");
                if (!ReadNumber(j["seconds"], st.seconds) || st.seconds < 0 || st.seconds > 600)
                    return bad("\"seconds\" must be a number of seconds");
            }
        } else if (j.contains("release")) {
            st.kind = ReplayStep::Kind::Release;
            if (!j["release"].is_object()) return bad("\"release\" takes {}");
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
Vec2 ToPixels(const ReplayPoint& p) {
    using engine::Screen;
    switch (p.space) {
        case ReplayPoint::Space::Screen: return p.value;
        case ReplayPoint::Space::Ui:
            return {p.value.x / 1080.0f * static_cast<float>(Screen::width()),
                    (1920.0f - p.value.y) / 1920.0f * static_cast<float>(Screen::height())};
        case ReplayPoint::Space::World:
            if (engine::Camera* cam = engine::Camera::main()) {
                const engine::Vec3 s = cam->WorldToScreenPoint(engine::Vec3(p.value, 0));
                return {s.x, s.y};
            }
            // No camera: the default view (size 5, centred on the origin).
            {
                const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
                return {(p.value.x / (5.0f * aspect) + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
                        (p.value.y / 5.0f + 1.0f) * 0.5f * static_cast<float>(Screen::height())};
            }
    }
    return p.value;
}
}  // namespace

bool RunReplay(const ReplayScript& script, const std::string& shotDir, double frameTime,
               const std::function<void()>& frame, std::string* error) {
    using engine::Input;
    Vec2 pointer{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
    int index = 0;
    for (const ReplayStep& st : script.steps) {
        const std::string where = "step " + std::to_string(index++) + ": ";
        switch (st.kind) {
            case ReplayStep::Kind::Wait: {
                const int n = static_cast<int>(std::ceil(st.seconds / frameTime - 1e-6));
                for (int i = 0; i < n; ++i) frame();
                break;
            }
            case ReplayStep::Kind::Frames:
                for (int i = 0; i < st.frames; ++i) frame();
                break;
            case ReplayStep::Kind::Press:
                pointer = ToPixels(*st.point);
                Input::QueuePointerDown(pointer);
                frame();
                break;
            case ReplayStep::Kind::Tap:
                pointer = ToPixels(*st.point);
                Input::QueuePointerDown(pointer);
                frame();
                Input::QueuePointerUp(pointer);
                frame();
                break;
            case ReplayStep::Kind::Move: {
                const Vec2 from = pointer;
                const Vec2 to = ToPixels(*st.point);
                const int n = std::max(1, static_cast<int>(std::lround(st.seconds / frameTime)));
                for (int i = 1; i <= n; ++i) {
                    pointer = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
                    Input::QueuePointerMove(pointer);
                    frame();
                }
                break;
            }
            case ReplayStep::Kind::Release:
                if (st.point) pointer = ToPixels(*st.point);
                Input::QueuePointerUp(pointer);
                frame();
                break;
            case ReplayStep::Kind::Key: {
                engine::Key key = engine::Key::Escape;
                ParseKey(st.text, key);
                Input::QueueKeyDown(key);
                Input::QueueKeyUp(key);
                frame();
                break;
            }
            case ReplayStep::Kind::Screenshot: {
                if (!engine::Renderer::ready()) return Fail(error, where + "screenshots need the renderer");
                if (shotDir.empty()) return Fail(error, where + "screenshots need --screenshot-dir");
                if (!engine::CreateDirectories(shotDir, error)) return false;
                std::optional<engine::RgbImage> image;
                // Read the frame once it is fully drawn (render hooks run in the order they were
                // added; the renderer's own was added first).
                auto& world = engine::World::Get();
                const auto hook = world.AddHook(engine::World::Phase::Render, [&] {
                    image = engine::Renderer::ReadPixels(0, 0, static_cast<float>(engine::Screen::width()),
                                                         static_cast<float>(engine::Screen::height()));
                });
                frame();
                world.RemoveHook(hook);
                if (!image) return Fail(error, where + "the frame could not be read back");
                const std::string path = shotDir + "/" + st.text + (st.text.ends_with(".png") ? "" : ".png");
                std::string why;
                if (!engine::WriteFileAtomic(path, engine::EncodePng(*image), &why))
                    return Fail(error, where + why);
                break;
            }
        }
    }
    return true;
}

}  // namespace tresselle::app
