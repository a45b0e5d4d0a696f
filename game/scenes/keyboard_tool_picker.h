#pragma once
// Desktop shortcut: number and letter keys pick the salon's hair tools, so every tool can be
// tried with a mouse and a keyboard (and from replay scripts) without the tool bar. Picking the
// tool already in hand puts it down, as the tool bar does.
#include "engine/core/component.h"

namespace tresselle {

class KeyboardToolPicker : public engine::Component {
public:
    // The key for each tool, for the README and the help line.
    static const char* HelpText();

protected:
    void Update() override;
};

}  // namespace tresselle
