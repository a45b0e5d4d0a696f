#pragma once
// PopUp: the marker of every pop-up the back key may close. Enabling its object announces the
// pop-up to the back-key handlers, disabling it withdraws it. A screen shown over the menu with a
// back button of its own carries one too, with that button's operation as its back-key action,
// so the back key leaves it the way the button does rather than asking to quit under it.
//
// PopUpAnimation: the pop-in of a pop-up's panel. Closing a pop-up while it is still growing
// leaves it at full size for the next opening, never half open.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class PopUp : public engine::Component {
public:
    // What the back key does when this is the newest pop-up; unset, it is hidden.
    std::function<void()> onBackKey;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class PopUpAnimation : public engine::Component {
public:
    // The panel that grows in; the animation's own object when unset.
    engine::Ref<engine::SceneObject> panel;
    float duration = 0.3f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SceneObject* Target();
};

}  // namespace tresselle
