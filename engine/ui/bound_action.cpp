/*
 * Attaches an action name to a control's object and subscribes its handler.
 */
#include "engine/ui/bound_action.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace engine {

void RecordAction(SceneObject* object, std::string action) {
    // One record is kept per object: binding again overwrites the name, while BindClick and
    // BindToggle still subscribe the new handler beside the earlier ones.
    auto* bound = object->GetComponent<BoundAction>();
    if (!bound) bound = object->AddComponent<BoundAction>();
    bound->action = std::move(action);
}

void BindClick(Button* button, std::string action, std::function<void()> handler) {
    RecordAction(&button->gameObject(), std::move(action));
    button->onClick.Subscribe(std::move(handler));
}

void BindToggle(Toggle* toggle, std::string action, std::function<void(bool)> handler) {
    RecordAction(&toggle->gameObject(), std::move(action));
    toggle->onValueChanged.Subscribe(std::move(handler));
}

}  // namespace engine
