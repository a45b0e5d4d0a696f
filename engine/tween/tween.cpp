/*
 * Runs tweens from one shared list of TweenState records, which the Tween handles also point to.
 * Create only queues a record; Update later counts down its delay, calls begin to capture the
 * start value, then feeds eased progress to the applier that begin returned. Ending a tween marks
 * it dead, and the sweep at the end of Update removes it, so callbacks may create or kill tweens
 * while the list is being walked. The transform tweens are thin layers that supply a getter and a
 * setter to Create.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// Input is clamped, but output is not: the Back and Elastic curves leave the range 0 to 1. OutBack
// gives about 1.088 at t = 0.5, so appliers must accept values past either end.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
    constexpr float c4 = 2.0f * kPi / 3.0f, c5 = 2.0f * kPi / 4.5f;
    // Four parabolas that meet at height 1. Since d * d equals n, the first reaches n / (d * d) =
    // 1 at x = 1 / d; the later ones dip to 0.75, 0.9375 and 0.984375 in between.
    auto outBounce = [](float x) {
        constexpr float n = 7.5625f, d = 2.75f;
        if (x < 1 / d) return n * x * x;
        if (x < 2 / d) { x -= 1.5f / d; return n * x * x + 0.75f; }
        if (x < 2.5f / d) { x -= 2.25f / d; return n * x * x + 0.9375f; }
        x -= 2.625f / d;
        return n * x * x + 0.984375f;
    };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The InOut curves join two halves at 0.5. Here t = 0.25 gives 0.125 and t = 0.75 gives 1
        // - 0.25 / 2 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        // The power alone gives about 0.001 at t = 0, so the endpoint is returned exactly. The
        // other Expo and Elastic cases guard their ends for the same reason.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // c3 is c1 + 1, so the two terms differ by exactly 1 at t = 1; before that the curve dips
        // below 0.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    return t;
}

namespace detail {
struct TweenState {
    std::weak_ptr<void> owner;
    // Compared by address in Tweens::Kill, never dereferenced here.
    const void* target = nullptr;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    // Negative means endless; SetLoops turns 0 into 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
    // Called once, when the tween starts or is completed early. It captures the start value and
    // returns the function stored in apply.
    std::function<std::function<void(float)>()> begin;
    std::function<void(float)> apply;
    double delayElapsed = 0;
    double elapsed = 0;
    // Loops finished before the current one. It stays at loops - 1 during the last loop, and its
    // parity gives the yoyo direction.
    int loopsDone = 0;
    bool started = false;
    bool dead = false;
};
}  // namespace detail

using detail::TweenState;

namespace {
std::vector<std::shared_ptr<TweenState>>& All() {
    static std::vector<std::shared_ptr<TweenState>> all;
    return all;
}

// Ends a tween outside the normal advance. The dead flag is set before any callback, so a callback
// that kills the same tween again returns at once.
void Finish(const std::shared_ptr<TweenState>& s, bool runCompletion) {
    if (s->dead) return;
    s->dead = true;
    if (runCompletion) {
        if (!s->owner.expired()) {
            // Completed while still in its delay: the start value has not been read yet, so apply
            // does not exist until begin runs.
            if (!s->started && s->begin) s->apply = s->begin();
            if (s->apply) {
                // An even number of yoyo loops ends back at the start value: 2 loops finish at 0,
                // 3 loops at 1. This matches where Update leaves such a tween.
                const bool yoyoEnd = s->loopType == LoopType::Yoyo && s->loops > 0 && s->loops % 2 == 0;
                s->apply(Evaluate(s->ease, yoyoEnd ? 0.0f : 1.0f));
            }
        }
        if (s->onComplete) {
            // Moved out before the call, so the action cannot run twice and stays alive while it
            // runs, even if it drops the last handle.
            auto action = std::move(s->onComplete);
            s->onComplete = nullptr;
            action();
        }
    }
}
}  // namespace

// The setters do nothing on an empty handle. Copies of a handle share one state, so a change
// through one copy applies to the tween itself.
Tween& Tween::SetEase(Ease e) {
    if (state_) state_->ease = e;
    return *this;
}
Tween& Tween::SetDelay(float d) {
    if (state_) state_->delay = d;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (state_) state_->unscaled = unscaled;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> a) {
    if (state_) state_->onComplete = std::move(a);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        state_->loops = loops == 0 ? 1 : loops;
        state_->loopType = type;
    }
    return *this;
}
// Reads false as soon as the owner is gone, even before Update has marked the tween dead.
bool Tween::IsActive() const { return state_ && !state_->dead && !state_->owner.expired(); }
void Tween::Kill(bool complete) {
    if (state_) Finish(state_, complete);
}

Tween Tweens::Create(const Object& owner, const void* target, float duration,
                     std::function<std::function<void(float)>()> begin) {
    auto s = std::make_shared<TweenState>();
    s->owner = owner.LifeToken();
    s->target = target;
    // Negative lengths become 0, which Update finishes on the tween's first step.
    s->duration = duration < 0 ? 0 : duration;
    s->begin = std::move(begin);
    All().push_back(s);
    return Tween(s);
}

void Tweens::Update() {
    auto& all = All();
    // Tweens created by a completion during this pass start with the next update.
    const size_t n = all.size();
    // The size is checked again because a callback may clear the list during the pass.
    for (size_t i = 0; i < n && i < all.size(); ++i) {
        // A copy of the pointer, not a reference: a callback that creates a tween can reallocate
        // the list.
        auto s = all[i];
        if (s->dead) continue;
        if (s->owner.expired()) {
            s->dead = true;  // the target is gone: end without a word or a completion
            continue;
        }
        double dt = s->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (!s->started) {
            s->delayElapsed += dt;
            if (s->delayElapsed < s->delay) continue;
            // Carries the time beyond the delay into the first step, so the start does not depend
            // on frame length. With a delay of 0.2 and frames of 0.15, the second frame starts the
            // tween 0.1 in.
            dt = s->delayElapsed - s->delay;
            s->started = true;
            s->apply = s->begin ? s->begin() : nullptr;
            s->elapsed = 0;
        }
        s->elapsed += dt;
        bool done = false;
        float t;
        // Zero length needs its own branch: below, an endless tween would subtract 0 for ever and
        // the division would be 0 / 0.
        if (s->duration <= 0) {
            t = 1;
            done = true;
        } else {
            // One long frame may cross several loops. With a duration of 0.5, 3 loops and 1.2
            // elapsed, two loops are taken off, leaving 0.2 and t = 0.4. The last loop is not
            // subtracted, so loopsDone keeps its parity for the yoyo test.
            while (s->elapsed >= s->duration) {
                if (s->loops > 0 && s->loopsDone + 1 >= s->loops) {
                    done = true;
                    break;
                }
                s->elapsed -= s->duration;
                ++s->loopsDone;
            }
            t = done ? 1.0f : static_cast<float>(s->elapsed / s->duration);
        }
        const bool reversed = s->loopType == LoopType::Yoyo && (s->loopsDone % 2 == 1);
        // A reversed loop mirrors time before easing, so it retraces the same curve backwards.
        if (s->apply) s->apply(Evaluate(s->ease, reversed ? 1.0f - t : t));
        if (done) {
            // Marked before the action runs, so the tween already reads as inactive inside its own
            // completion.
            s->dead = true;
            if (s->onComplete) {
                auto action = std::move(s->onComplete);
                s->onComplete = nullptr;
                action();
            }
        }
    }
    std::erase_if(all, [](const auto& s) { return s->dead; });
}

int Tweens::Kill(const void* target, bool complete) {
    int count = 0;
    // Walks a copy because a completion may create tweens; those are not in the copy and survive
    // this call. The dead test skips tweens that an earlier completion has already ended.
    const auto snapshot = All();
    for (const auto& s : snapshot)
        if (!s->dead && s->target == target) {
            Finish(s, complete);
            ++count;
        }
    return count;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (const auto& s : All())
        if (!s->dead && !s->owner.expired()) ++n;
    return n;
}

// Drops the records without running completions.
void Tweens::Clear() { All().clear(); }

namespace {
// Binds a getter and a setter to a transform. The transform's address is the target, so
// Kill(&transform) finds the tween. tp is a raw pointer: Update and Finish test the owner before
// they call begin or apply.
template <class Get, class Set>
Tween TransformTween(Transform& t, float duration, Get get, Set set) {
    Transform* tp = &t;
    return Tweens::Create(t.gameObject(), tp, duration, [tp, get, set]() {
        auto from = get(*tp);
        return std::function<void(float)>([tp, from, set](float k) { set(*tp, from, k); });
    });
}

// One axis of a vector property: the other axes keep whatever they hold while it runs.
enum class Prop { Position, LocalPosition, Scale };
Vec3 Read(const Transform& x, Prop p) {
    return p == Prop::Position ? x.position() : p == Prop::LocalPosition ? x.localPosition() : x.localScale();
}
void Write(Transform& x, Prop p, Vec3 v) {
    if (p == Prop::Position)
        x.SetPosition(v);
    else if (p == Prop::LocalPosition)
        x.SetLocalPosition(v);
    else
        x.SetLocalScale(v);
}
// Reads the whole vector again on each step and replaces one component, so an X and a Y tween can
// run together on one transform. Going from 1 to 5 at k = 0.25 writes 2.
Tween AxisTween(Transform& t, Prop prop, int axis, float to, float d) {
    return TransformTween(t, d, [prop, axis](Transform& x) { return Read(x, prop)[axis]; },
                          [prop, axis, to](Transform& x, float f, float k) {
                              Vec3 v = Read(x, prop);
                              v[axis] = f + (to - f) * k;
                              Write(x, prop, v);
                          });
}
}  // namespace

// With an overshooting ease k passes 1 and the position goes beyond the target before settling.
Tween Tweens::Move(Transform& t, Vec3 to, float d) {
    return TransformTween(t, d, [](Transform& x) { return x.position(); },
                          [to](Transform& x, Vec3 f, float k) { x.SetPosition(f + (to - f) * k); });
}
Tween Tweens::MoveLocal(Transform& t, Vec3 to, float d) {
    return TransformTween(t, d, [](Transform& x) { return x.localPosition(); },
                          [to](Transform& x, Vec3 f, float k) { x.SetLocalPosition(f + (to - f) * k); });
}
Tween Tweens::Rotate(Transform& t, Vec3 e, float d) {
    // The target is fixed at creation, the start only when the tween begins. As a quaternion it
    // holds no turn count: from 0, an angle of 350 turns 10 degrees backwards and 360 does not
    // turn.
    const Quat to = QuatFromEuler(e);
    return TransformTween(t, d, [](Transform& x) { return x.rotation(); },
                          [to](Transform& x, Quat f, float k) { x.SetRotation(glm::slerp(f, to, k)); });
}
Tween Tweens::RotateLocal(Transform& t, Vec3 e, float d) {
    const Quat to = QuatFromEuler(e);
    return TransformTween(t, d, [](Transform& x) { return x.localRotation(); },
                          [to](Transform& x, Quat f, float k) { x.SetLocalRotation(glm::slerp(f, to, k)); });
}
Tween Tweens::Scale(Transform& t, Vec3 to, float d) {
    return TransformTween(t, d, [](Transform& x) { return x.localScale(); },
                          [to](Transform& x, Vec3 f, float k) { x.SetLocalScale(f + (to - f) * k); });
}
Tween Tweens::MoveX(Transform& t, float to, float d) { return AxisTween(t, Prop::Position, 0, to, d); }
Tween Tweens::MoveY(Transform& t, float to, float d) { return AxisTween(t, Prop::Position, 1, to, d); }
Tween Tweens::MoveLocalX(Transform& t, float to, float d) { return AxisTween(t, Prop::LocalPosition, 0, to, d); }
Tween Tweens::MoveLocalY(Transform& t, float to, float d) { return AxisTween(t, Prop::LocalPosition, 1, to, d); }
Tween Tweens::ScaleX(Transform& t, float to, float d) { return AxisTween(t, Prop::Scale, 0, to, d); }
Tween Tweens::ScaleY(Transform& t, float to, float d) { return AxisTween(t, Prop::Scale, 1, to, d); }

}  // namespace engine
