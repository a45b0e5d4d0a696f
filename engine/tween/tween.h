#pragma once
// Tweens: a value moved from where it is to a target over a duration with an ease.
//
//   Tweens::MoveLocal(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn);
//
// The start value is read when the tween starts (after its delay). Defaults: out-quad ease, no
// delay, game time. A tween is bound to its target's object and dies silently with it. Killing
// a tween stops it without running its completion; completing runs the completion once. A
// zero-length tween completes on the next tween update. Tweens advance at step 8 of the frame.
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce
};
// The eased progress for t in [0, 1]; 0 and 1 map to 0 and 1.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenState;
}

class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Unscaled (real) time instead of game time.
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnComplete(std::function<void()> action);
    // -1 loops for ever; a looping tween completes after its last loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);

    bool IsActive() const;
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

private:
    friend class Tweens;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TweenState> state_;
};

class Tweens {
public:
    // Generic: `begin` reads the start value and returns an applier of eased progress 0..1.
    // `target` identifies the tween for Kill; `owner` is the object whose death ends it.
    static Tween Create(const Object& owner, const void* target, float duration,
                        std::function<std::function<void(float)>()> begin);

    // Interpolates any value with a+(b-a)*t (floats, vectors, colours).
    template <class V>
    static Tween To(const Object& owner, const void* target, std::function<V()> get, std::function<void(V)> set,
                    V to, float duration) {
        return Create(owner, target, duration, [get = std::move(get), set = std::move(set), to]() {
            const V from = get();
            return std::function<void(float)>([set, from, to](float k) { set(from + (to - from) * k); });
        });
    }

    static Tween Move(Transform& t, Vec3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveLocal(Transform& t, Vec3 to, float duration);
    static Tween MoveLocalX(Transform& t, float to, float duration);
    static Tween MoveLocalY(Transform& t, float to, float duration);
    // Euler angles in degrees; turns the short way round like a slerp does.
    static Tween Rotate(Transform& t, Vec3 toEuler, float duration);
    static Tween RotateLocal(Transform& t, Vec3 toEuler, float duration);
    static Tween Scale(Transform& t, Vec3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);

    // Kills every tween of this target (a transform, a component...). Returns how many.
    static int Kill(const void* target, bool complete = false);
    static int ActiveCount();

    // Frame loop only.
    static void Update();
    static void Clear();
};

}  // namespace engine
