#pragma once
// BoundAction: the name of the operation a control is bound to, as "Class.Operation(args)"
// ("UiGameplay.OnCombButtonClick()", "PropsItemClickEventHandler.OnHatButtonClick(3)"). Scene
// builders record it when they bind a button, a toggle or a world object's press handler, so
// that replays and tests can find a control by what it does instead of where it is.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

class Button;
class Toggle;

class BoundAction : public Component {
public:
    std::string action;
};

// Records `action` on the control's object and calls `handler` on every click.
void BindClick(Button* button, std::string action, std::function<void()> handler);
// Records `action` on the toggle's object and calls `handler` with the new value on every change.
void BindToggle(Toggle* toggle, std::string action, std::function<void(bool)> handler);
// Records `action` on any object (for instance one whose collider takes the press).
void RecordAction(SceneObject* object, std::string action);

}  // namespace engine
