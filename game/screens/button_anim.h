#pragma once
// ButtonAnim: the hook buttons call when they are clicked. The press feedback itself is drawn
// by every button already, so the hook keeps its own transform and does nothing more.
#include "engine/core/component.h"

namespace tresselle {

class ButtonAnim : public engine::Component {
public:
    engine::Transform* _transform = nullptr;

    void ClickAnimation() {}

protected:
    void Awake() override { _transform = &transform(); }
};

}  // namespace tresselle
