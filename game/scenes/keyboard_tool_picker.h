#pragma once
// Desktop shortcut: number and letter keys press the salon's hair-tool buttons, so every tool can
// be tried with a keyboard too (and from replay scripts). A key goes through the same operation
// as its tool-bar button: the prop animates and sounds, and the tool already in hand is put down.
#include "engine/core/component.h"

namespace tresselle {

class UiGameplay;

class KeyboardToolPicker : public engine::Component {
public:
    // The screen whose buttons the keys press; set by the scene builder. Without one the keys
    // set the tool directly.
    UiGameplay* uiGameplay = nullptr;

    // The key for each tool, for the README and the help line.
    static const char* HelpText();

protected:
    void Update() override;
};

}  // namespace tresselle
