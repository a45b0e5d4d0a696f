#pragma once
// The controls on screen, found by the operation they are bound to (engine::BoundAction):
// buttons and toggles of the canvases, and world objects whose collider takes the press.
// Replays address controls this way, so a script keeps working when a screen is laid out anew.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace tresselle::app {

struct ControlInfo {
    std::string action;  // "Class.Operation(args)"
    std::string path;    // object names from the root down, joined by '/'
    // Bounds in 1080 x 1920 reference pixels with the origin at the top-left (as {"ui": [x, y]}).
    float x = 0, y = 0, width = 0, height = 0;
    engine::Vec2 centreScreen{0, 0};  // window pixels, bottom-left origin
    bool interactable = false;
    bool visible = false;
    // Visible, interactable, and a press at its centre reaches it (no pop-up over it): what an
    // action point would press and what a finger can reach now.
    bool reachable = false;
    engine::Ref<engine::SceneObject> object;
};

// Every active object with a bound action, in hierarchy order.
std::vector<ControlInfo> ListControls();

// Window pixels to the CSS pixels of a web page: the canvas's top-left corner on the page and
// CSS pixels per window pixel.
struct PageMapping {
    float left = 0, top = 0, scale = 1;
};

// The controls as the JSON array a replay's {"controls": NAME} step writes; with `page`, each
// also has "page": its rectangle [x, y, width, height] in CSS pixels of the web page.
std::string ControlsJson(const std::vector<ControlInfo>& controls, const PageMapping* page = nullptr);

// The window pixel (bottom-left origin) at the centre of the first active, visible,
// interactable control bound to exactly `action`, where a press really reaches it. Nothing, and
// the reason in `why`, when there is none.
std::optional<engine::Vec2> FindActionPoint(const std::string& action, std::string* why);

// What a press at the control's centre would reach instead of it (quoted path of the object, or
// why nothing), or empty when the press reaches the control itself.
std::string CoveredBy(const ControlInfo& control);

// World units to window pixels through the main camera (or the default view when there is none).
engine::Vec2 WorldToWindowPixels(engine::Vec2 world);

}  // namespace tresselle::app
