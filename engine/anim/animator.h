#pragma once
// Animator: runs an AnimatorController on its object. Every frame at the animate step (after
// tweens) an enabled animator advances its current state's clip, fires the clip's events,
// takes at most one transition and writes the clip's pose onto the bound children.
//
//   auto* a = obj->AddComponent<engine::Animator>();
//   a->SetController("anim/test/controller");
//   a->SetTrigger("Jump");          // taken at the next animate step
//   a->IsInState("Jump");
//
// Enabling rules:
//  - SetEnabled(false) freezes: no time passes, the pose stays as it is, parameters can still
//    be set and triggers wait; SetEnabled(true) carries on from the same state and time.
//  - Deactivating the object (or an ancestor) resets: when it is active again the animator
//    starts over in the default state with no trigger pending (bools keep their values).
//  - Triggers stay set until a transition that tests them is taken, or ResetTrigger.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer;

// Implemented by components that want the events of the clips played by an animator on their
// object. Return true when the event was handled; an event nobody handles is logged once.
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator : public Component {
  public:
    // The controller to run. Set it before the object wakes (scene builders) or any time
    // later; a new controller starts in its default state with default parameters.
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    bool unscaledTime = false;

    // Loads the controller at a resource path ("anim/<name>"); false, and the old controller
    // kept, when it cannot be loaded.
    bool SetController(const std::string& path);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Switches to the state at once and plays it from the start; unknown names are logged.
    void Play(const std::string& stateName);

    // Layer 0 is the only layer. Empty without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& stateName) const { return GetCurrentStateName() == stateName; }
    // Seconds played in the current state over its clip's length (grows past 1 when looping).
    float GetCurrentNormalizedTime() const;

    // One step of `dt` seconds (the frame loop calls this for every enabled animator).
    void Advance(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Binding {
        const AnimationCurve* curve = nullptr;
        Ref<SceneObject> target;
        Ref<SpriteRenderer> renderer;
        std::vector<SpritePtr> sprites;  // Sprite curves: one per key, loaded at bind time
    };

    void EnsureBound();
    void Rebind();
    void Enter(int state);
    void BindState();
    bool ConditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* PickTransition() const;
    void FireEvents(double from, double to, bool includeFrom);
    void ApplyPose();
    int ParameterIndex(const std::string& name, AnimParamType type, const char* what) const;
    float StateLength() const;

    const AnimatorController* boundController_ = nullptr;
    std::shared_ptr<const AnimatorController> holder_;  // keeps the bound controller alive
    std::vector<char> values_;                          // per parameter: bool value or trigger set
    int state_ = -1;
    double time_ = 0;          // seconds since the state was entered (scaled by speeds)
    bool freshState_ = false;  // events at time 0 are still due
    bool resetOnEnable_ = false;
    std::vector<Binding> bindings_;
    mutable std::set<std::string> warned_;
};

}  // namespace engine
