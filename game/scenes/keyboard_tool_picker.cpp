#include "game/scenes/keyboard_tool_picker.h"

#include "engine/platform/input.h"
#include "game/character/ui_gameplay.h"
#include "game/tools/hair_controller.h"

namespace tresselle {
namespace {
using Tool = HairController::Tool;
struct Binding {
    char key;
    Tool tool;
    void (UiGameplay::*button)();
};
// Grouped as a child would meet them: wash, dry, comb, cut, grow, colour, style. The shower
// has no key: it is taken by dragging the shower head, which is what gives it a position.
constexpr Binding kBindings[] = {
    {'1', Tool::Shampoo, &UiGameplay::OnShampooButtonClick},
    {'2', Tool::Towel, &UiGameplay::OnTowelButtonClick},
    {'3', Tool::HairDrier, &UiGameplay::OnHairDrierButtonClick},
    {'4', Tool::Comb, &UiGameplay::OnCombButtonClick},
    {'5', Tool::Scissor, &UiGameplay::OnScissorsButtonClick},
    {'6', Tool::Trimmer, &UiGameplay::OnTrimmerButtonClick},
    {'7', Tool::HairGenerator, &UiGameplay::OnHairGelButtonClick},
    {'8', Tool::HairColor, &UiGameplay::OnHairColorButtonClick},
    {'q', Tool::HairStraightner, &UiGameplay::OnHairStraightnerButtonClick},
    {'w', Tool::HairCurler, &UiGameplay::OnHairCurlButtonClick},
    {'e', Tool::ExtraHairCurler, &UiGameplay::OnExtraHairCurlButtonClick},
    {'r', Tool::BraidHair, &UiGameplay::OnBraidHairButtonClick},
};
}  // namespace

const char* KeyboardToolPicker::HelpText() {
    return "1 shampoo, 2 towel, 3 drier, 4 comb, 5 scissors, 6 trimmer, 7 hair gel, 8 colour, "
           "q straightener, w curler, e tight curler, r braider, 0 no tool";
}

void KeyboardToolPicker::Update() {
    HairController* hc = HairController::instance;
    if (!hc) return;
    if (engine::Input::GetKeyDown('0')) {
        // Putting the tool down is pressing its button again, so its prop goes back to rest.
        for (const Binding& b : kBindings)
            if (b.tool == hc->currentTool() && uiGameplay) {
                (uiGameplay->*b.button)();
                return;
            }
        hc->ResetTool();
        return;
    }
    for (const Binding& b : kBindings) {
        if (!engine::Input::GetKeyDown(b.key)) continue;
        if (uiGameplay) (uiGameplay->*b.button)();
        else hc->SetCurrentTool(hc->currentTool() == b.tool ? Tool::None : b.tool);
        return;
    }
}

}  // namespace tresselle
