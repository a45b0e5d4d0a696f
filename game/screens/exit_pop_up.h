#pragma once
// ExitPopUp: "leave the game?" Yes quits (the run ends after this frame; the game record is
// written on the way out), no closes the pop-up.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace tresselle {

class ExitPopUp : public engine::Component {
public:
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;

    void OnYesButtonClick();
    void OnNoButtonClick();

protected:
    void Awake() override;
};

}  // namespace tresselle
