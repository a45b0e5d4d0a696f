#pragma once
// PopUp: the marker of every pop-up the back key may close. Enabling its object announces the
// pop-up to the back-key handlers, disabling it withdraws it.
//
// PopUpAnimation: the pop-in of a pop-up's panel. Closing a pop-up while it is still growing
// leaves it at full size for the next opening, never half open.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class PopUp : public engine::Component {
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
