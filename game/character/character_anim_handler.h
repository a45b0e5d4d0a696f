#pragma once
// CharacterAnimHandler: each time it is enabled, the character beside it plays one reaction
// picked at random (a clapping sound comes with the clapping reaction), then goes back to
// idle. A play cut short (the object switched off before the reaction ended) is played again
// at the next enabling instead of a new pick.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {
class Animator;
}

namespace tresselle {

class CharacterAnimHandler : public engine::Component {
public:
    static inline const std::string idle1 = "idle_1";

    engine::Animator* characterAnimator = nullptr;
    std::vector<std::string> animationState;
    std::optional<std::string> lastAnimationState;

protected:
    void OnEnable() override;

private:
    engine::Routine PlayAnimation();
};

}  // namespace tresselle
