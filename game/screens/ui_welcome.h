#pragma once
// UiWelcome: the one-time welcome pop-up with the age question. Before its first frame every
// age is switched off; the submit button can be pressed exactly while an age is chosen. The
// chosen age is not kept.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Toggle;
class Button;
}  // namespace engine

namespace tresselle {

class UiWelcome : public engine::Component {
public:
    std::vector<engine::Ref<engine::Toggle>> ageToggles;
    engine::Ref<engine::Button> submitButton;

    void OnAgeSubmitButtonClick();
    void OnAgeValueChanged();

protected:
    void Start() override;
};

}  // namespace tresselle
