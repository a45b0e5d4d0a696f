#pragma once
// AnimatorController: the state machine an Animator runs (one layer). Named states each play a
// clip; trigger and bool parameters drive transitions from one state or from any state, and a
// transition may also wait for the state's clip to reach a normalised time (exit time).
// Authored as JSON under assets/anim/ (format in assets/anim/README.md); shared read-only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimParamType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimParamType type = AnimParamType::Trigger;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    bool value = true;   // bools: the value required; triggers: always true (the trigger is set)
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    // Leave only once the state's normalised time (1 = one pass of its clip) has reached this.
    std::optional<float> exitTime;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Any-state transitions only: may it restart the state it leads to while already in it?
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: a state that shows nothing new
    float speed = 1;
};

class AnimatorController {
  public:
    using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& path)>;

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    // Any-state transitions first, then the ones from each state, each in file order; the
    // animator takes the first whose conditions hold.
    std::vector<AnimatorTransition> anyStateTransitions;
    std::vector<std::vector<AnimatorTransition>> stateTransitions;  // per state index

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;

    // Reads the JSON text of a controller; its clips come from `clips` by resource path. On
    // failure returns null and describes why in *error.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string name,
                                                        const ClipSource& clips, std::string* error);
};

// Loaders for "anim/<name>": clips and controllers from <asset folder>/anim/<name>.json. The
// animator installs them before its first load; call this to load through Resources before
// any animator exists. Installing again (also after Resources::Clear) is harmless.
void InstallAnimationLoaders();

}  // namespace engine
