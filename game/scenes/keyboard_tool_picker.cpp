#include "game/scenes/keyboard_tool_picker.h"

#include "engine/platform/input.h"
#include "game/tools/hair_controller.h"

namespace tresselle {
namespace {
using Tool = HairController::Tool;
struct Binding {
    char key;
    Tool tool;
};
// Grouped as a child would meet them: wash, dry, comb, cut, grow, colour, style. The shower
// has no key: it is taken by dragging the shower head, which is what gives it a position.
constexpr Binding kBindings[] = {
    {'1', Tool::Shampoo},         {'2', Tool::Towel},      {'3', Tool::HairDrier},
    {'4', Tool::Comb},            {'5', Tool::Scissor},    {'6', Tool::Trimmer},
    {'7', Tool::HairGenerator},   {'8', Tool::HairColor},  {'q', Tool::HairStraightner},
    {'w', Tool::HairCurler},      {'e', Tool::ExtraHairCurler}, {'r', Tool::BraidHair},
    {'0', Tool::None},
};
}  // namespace

const char* KeyboardToolPicker::HelpText() {
    return "1 shampoo, 2 towel, 3 drier, 4 comb, 5 scissors, 6 trimmer, 7 hair gel, 8 colour, "
           "q straightener, w curler, e tight curler, r braider, 0 no tool";
}

void KeyboardToolPicker::Update() {
    HairController* hc = HairController::instance;
    if (!hc) return;
    for (const Binding& b : kBindings) {
        if (!engine::Input::GetKeyDown(b.key)) continue;
        const bool same = hc->currentTool() == b.tool;
        hc->SetCurrentTool(same ? Tool::None : b.tool);
        return;
    }
}

}  // namespace tresselle
