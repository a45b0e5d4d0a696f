/*
 * Steps the enabled animators once per frame through a single world hook and a shared registry.
 * Advance moves the playhead, fires the events it crossed, takes at most one transition and writes
 * the pose, in that order, because a receiver may change the state or stop the animator in
 * between. Enter is the one way into a state: it rewinds the playhead and rebinds the clip's
 * curves to scene objects. The public calls that change parameters or state go through EnsureBound
 * first, so a newly assigned controller is picked up before use.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

// Enabled animators in the order they were enabled. A walk stops at the element that was last
// when it began (one enabled meanwhile starts next frame); one disabled meanwhile is nulled in
// place and the list is compacted after the walk.
struct Registry {
    std::vector<Animator*> list;
    // Tells OnDisable whether it may erase from the list or must leave a null in place.
    bool walking = false;
    bool hookAdded = false;
};
Registry& R() {
    static Registry r;
    return r;
}

// Much larger steps than this (a long hitch) would only repeat the same events many times.
constexpr double kMaxPassesPerStep = 64;

// GetCurrentStateName returns a reference, so the empty name has to be an object that outlives the
// call.
const std::string kNoState;

// Walks by index, not iterator, because an animator enabled during the walk is appended and may
// reallocate the list. The count is fixed up front, so one disabled and enabled again meanwhile
// also waits for the next frame.
void AnimatorUpdateAll() {
    Registry& r = R();
    r.walking = true;
    const std::size_t n = r.list.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = r.list[i])
            a->Advance(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    r.walking = false;
    std::erase(r.list, nullptr);
}

}  // namespace

// The loaders are installed before the load that depends on them. Binding at once makes the
// default state and parameters available before the first step.
bool Animator::SetController(const std::string& path) {
    InstallAnimationLoaders();
    auto c = Resources::Load<AnimatorController>(path);
    if (!c) {
        Log::Warning("ANIM: no controller '" + path + "'");
        return false;
    }
    controller = std::move(c);
    EnsureBound();
    return true;
}

void Animator::OnEnable() {
    Registry& r = R();
    if (!r.hookAdded) {
        r.hookAdded = true;  // hooks outlive World::Reset, so one is enough for the process
        World::Get().AddHook(World::Phase::Animate, [] { AnimatorUpdateAll(); });
    }
    r.list.push_back(this);
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        // The restart applies only if the same controller is still bound. It clears triggers and
        // leaves bools alone; a controller swapped while inactive goes through EnsureBound
        // instead, which resets both.
        if (boundController_ == controller.get() && state_ >= 0) {
            for (std::size_t i = 0; i < values_.size(); ++i)
                if (holder_->parameters[i].type == AnimParamType::Trigger) values_[i] = 0;
            Enter(holder_->defaultState);
            return;
        }
    }
    EnsureBound();
}

// During a walk the entry is nulled, not erased, since erasing would shift later animators down
// and the index would skip one.
void Animator::OnDisable() {
    Registry& r = R();
    if (r.walking) {
        std::replace(r.list.begin(), r.list.end(), this, static_cast<Animator*>(nullptr));
    } else {
        std::erase(r.list, this);
    }
    // Still enabled means the object went inactive (or is being destroyed), not SetEnabled(false):
    // that one freezes, this one starts over when the object comes back.
    if (enabled()) resetOnEnable_ = true;
}

// Comparing raw addresses is enough: holder_ keeps the bound controller alive, so a new one cannot
// reuse its address.
void Animator::EnsureBound() {
    if (boundController_ != controller.get()) Rebind();
}

// Replacing holder_ may free the old controller, whose curves the bindings point into, so they are
// dropped here before anything reads them. Entering the default state comes last; without a
// controller state_ stays -1, which the other methods test for.
void Animator::Rebind() {
    holder_ = controller;
    boundController_ = controller.get();
    bindings_.clear();
    values_.clear();
    state_ = -1;
    time_ = 0;
    if (!holder_) return;
    for (const AnimatorParameter& p : holder_->parameters)
        values_.push_back(p.type == AnimParamType::Bool && p.defaultBool ? 1 : 0);
    Enter(holder_->defaultState);
}

// Neither fires events nor writes a pose. freshState_ makes the next step include events at time
// 0, and time beyond the end of the previous state is not carried over.
void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    freshState_ = true;
    BindState();
}

// Resolves paths and components once per state entry, so stepping needs no lookups. A curve whose
// child or renderer is missing is left out while the others still play. The curve pointers stay
// valid because holder_ owns the states.
void Animator::BindState() {
    bindings_.clear();
    const AnimatorState& st = holder_->states[state_];
    if (!st.clip) return;
    for (const AnimationCurve& curve : st.clip->curves) {
        Binding b;
        b.curve = &curve;
        Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!t) {
            // insert reports true only for a new key, so this animator logs each missing path
            // once, however often the state is entered.
            if (warned_.insert("path:" + curve.path).second)
                Log::Warning("ANIM: '" + gameObject().name() + "' has no child '" + curve.path + "' for " +
                             st.clip->name);
            continue;
        }
        b.target = &t->gameObject();
        const bool needsRenderer =
            curve.property == AnimProperty::Sprite ||
            (curve.property >= AnimProperty::ColorR && curve.property <= AnimProperty::ColorA);
        if (needsRenderer) {
            b.renderer = t->gameObject().GetComponent<SpriteRenderer>();
            if (!b.renderer) {
                if (warned_.insert("renderer:" + curve.path).second)
                    Log::Warning("ANIM: '" + t->gameObject().name() + "' has no sprite renderer for " +
                                 st.clip->name);
                continue;
            }
        }
        for (const std::string& path : curve.sprites) {
            SpritePtr s = Resources::Load<Sprite>(path);
            if (!s && warned_.insert("sprite:" + path).second)
                Log::Warning("ANIM: no sprite '" + path + "' for " + st.clip->name);
            // A sprite that failed to load is still stored as null, because key values index this
            // list by position; ApplyPose skips the null and the previous sprite stays.
            b.sprites.push_back(std::move(s));
        }
        bindings_.push_back(std::move(b));
    }
}

// A parameter of the right name but the wrong type counts as unknown and gives -1, so SetBool
// cannot touch a trigger.
int Animator::ParameterIndex(const std::string& name, AnimParamType type, const char* what) const {
    const int i = holder_ ? holder_->FindParameter(name) : -1;
    if (i >= 0 && holder_->parameters[i].type == type) return i;
    if (warned_.insert(std::string(what) + ":" + name).second)
        Log::Warning("ANIM: unknown " + std::string(what) + " '" + name + "' on '" + gameObject().name() +
                     "'");
    return -1;
}

void Animator::SetTrigger(const std::string& name) {
    EnsureBound();
    if (const int i = ParameterIndex(name, AnimParamType::Trigger, "trigger"); i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureBound();
    if (const int i = ParameterIndex(name, AnimParamType::Trigger, "trigger"); i >= 0) values_[i] = 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureBound();
    if (const int i = ParameterIndex(name, AnimParamType::Bool, "bool"); i >= 0) values_[i] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterIndex(name, AnimParamType::Bool, "bool");
    return i >= 0 && values_[i] != 0;
}

// Playing the current state again restarts it. The pose is not written here but by the next
// ApplyPose.
void Animator::Play(const std::string& stateName) {
    EnsureBound();
    const int s = holder_ ? holder_->FindState(stateName) : -1;
    if (s < 0) {
        if (warned_.insert("state:" + stateName).second)
            Log::Warning("ANIM: unknown state '" + stateName + "' on '" + gameObject().name() + "'");
        return;
    }
    Enter(s);
}

const std::string& Animator::GetCurrentStateName() const {
    return (holder_ && state_ >= 0) ? holder_->states[state_].name : kNoState;
}

float Animator::StateLength() const {
    if (!holder_ || state_ < 0) return 0;
    const auto& clip = holder_->states[state_].clip;
    return clip ? clip->length : 0.0f;
}

// Three seconds into a clip of length 2 gives 1.5, looping or not.
float Animator::GetCurrentNormalizedTime() const {
    if (state_ < 0) return 0;
    const float len = StateLength();
    // A state with nothing to play counts as finished once it has been stepped.
    if (len <= 0) return time_ > 0 ? 1.0f : 0.0f;
    return static_cast<float>(time_ / len);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    if (t.exitTime && GetCurrentNormalizedTime() < *t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const bool set = values_[c.parameter] != 0;
        if (holder_->parameters[c.parameter].type == AnimParamType::Trigger ? !set : set != c.value)
            return false;
    }
    return true;
}

// The first match wins: any-state transitions come before the state's own, each in list order.
const AnimatorTransition* Animator::PickTransition() const {
    for (const AnimatorTransition& t : holder_->anyStateTransitions) {
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return &t;
    }
    for (const AnimatorTransition& t : holder_->stateTransitions[state_])
        if (ConditionsHold(t)) return &t;
    return nullptr;
}

// Collects events in the window after from up to and including to, so one on a step boundary fires
// once; includeFrom also admits from itself. In a looping clip of length 2 with an event at 0.5, a
// step from 1.9 to 2.6 covers passes 0 and 1, and only pass 1 puts the event inside, at 2.5.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const auto clip = holder_->states[state_].clip;  // a copy: a receiver may swap controllers
    if (!clip || clip->events.empty()) return;
    std::vector<const AnimationEvent*> due;
    const double len = clip->length;
    // A clip without length has no window to cross, so its events fire once, on the first step
    // after entry.
    if (len <= 0) {
        if (includeFrom)
            for (const AnimationEvent& e : clip->events) due.push_back(&e);
    } else {
        double firstPass = 0, lastPass = 0;
        if (clip->loop) {
            firstPass = std::floor(from / len);
            lastPass = std::floor(to / len);
            // After a huge step only the most recent passes are kept; the older ones are dropped.
            firstPass = std::max(firstPass, lastPass - kMaxPassesPerStep);
        }
        for (double k = firstPass; k <= lastPass; k += 1) {
            for (const AnimationEvent& e : clip->events) {
                if (e.time > len) continue;  // past the end of the clip: never reached
                const double at = k * len + e.time;
                if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back(&e);
            }
        }
    }
    if (due.empty()) return;

    // Receivers may add or remove components; walk a snapshot of the ones present now.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components())
        if (ComponentCast<AnimationEventReceiver>(c.get())) receivers.emplace_back(c.get());
    for (const AnimationEvent* e : due) {
        bool handled = false;
        // The call stands left of ||, so a receiver is still called after an earlier one handled
        // the event. The Ref is read anew for each event, as a receiver may have been destroyed by
        // then.
        for (const Ref<Component>& c : receivers)
            if (Component* comp = c.get())
                handled = ComponentCast<AnimationEventReceiver>(comp)->OnAnimationEvent(*e) || handled;
        if (!handled && warned_.insert("event:" + e->function).second)
            Log::Warning("ANIM: no receiver for event '" + e->function + "' on '" + gameObject().name() +
                         "'");
    }
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!isActiveAndEnabled() || state_ < 0) return;
    const int state = state_;
    const double from = time_;
    time_ += static_cast<double>(dt) * speed * holder_->states[state_].speed;
    const bool fresh = freshState_;
    // Cleared before the events fire: a receiver that calls Play sets it again for the new state,
    // and clearing it afterwards would lose that state's events at time 0.
    freshState_ = false;
    FireEvents(from, time_, fresh);
    // An event may have disabled the animator (its pose then stays as it was), switched the
    // controller, or played another state; each of those replaces this step.
    if (!isActiveAndEnabled() || boundController_ != controller.get()) return;
    if (state_ == state) {
        if (const AnimatorTransition* t = PickTransition()) {
            // Only triggers tested by the chosen transition are used up; others stay pending.
            for (const AnimatorCondition& c : t->conditions)
                if (holder_->parameters[c.parameter].type == AnimParamType::Trigger) values_[c.parameter] = 0;
            Enter(t->to);
        }
    }
    // After a transition or a Play from an event, this already writes the new state's pose at time
    // 0, so no frame shows the old one.
    ApplyPose();
}

// Each curve changes one component and reads back the rest, so an animated x leaves a y set
// elsewhere alone. Targets destroyed since binding are skipped.
void Animator::ApplyPose() {
    const auto& clip = holder_->states[state_].clip;
    if (!clip) return;
    const float t = clip->LocalTime(time_);
    for (Binding& b : bindings_) {
        SceneObject* target = b.target.get();
        if (!target) continue;
        const AnimationCurve& curve = *b.curve;
        const float v = curve.Evaluate(t);
        Transform& tr = target->transform();
        switch (curve.property) {
            case AnimProperty::PositionX:
            case AnimProperty::PositionY: {
                Vec3 p = tr.localPosition();
                p[curve.property == AnimProperty::PositionX ? 0 : 1] = v;
                tr.SetLocalPosition(p);
                break;
            }
            case AnimProperty::RotationZ: {
                Vec3 e = tr.localEulerAngles();
                e.z = v;
                tr.SetLocalEulerAngles(e);
                break;
            }
            case AnimProperty::ScaleX:
            case AnimProperty::ScaleY: {
                Vec3 s = tr.localScale();
                s[curve.property == AnimProperty::ScaleX ? 0 : 1] = v;
                tr.SetLocalScale(s);
                break;
            }
            case AnimProperty::ColorR:
            case AnimProperty::ColorG:
            case AnimProperty::ColorB:
            case AnimProperty::ColorA:
                if (SpriteRenderer* r = b.renderer.get())
                    r->color[static_cast<int>(curve.property) - static_cast<int>(AnimProperty::ColorR)] = v;
                break;
            case AnimProperty::Sprite: {
                SpriteRenderer* r = b.renderer.get();
                // Sprite curves step and never blend, so v is exactly a stored index and the cast
                // loses nothing.
                const auto i = static_cast<std::size_t>(v);
                if (r && i < b.sprites.size() && b.sprites[i]) r->sprite = b.sprites[i];
                break;
            }
            case AnimProperty::Active:
                // SetActive is called only on a change. A curve with an empty path can switch off
                // the animator's own object, and Advance then does nothing until something else
                // activates it.
                if (target->activeSelf() != (v > 0.5f)) target->SetActive(v > 0.5f);
                break;
        }
    }
}

}  // namespace engine
