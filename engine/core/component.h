#pragma once
// Component: the base of everything attached to a scene object.
//
// Lifecycle, as the game relies on it:
//  - Awake runs once, the first time the component's object is active in the hierarchy: at
//    once when the component is added to an active object, or when its object (or an
//    ancestor) is first activated. Components built by Instantiate or a scene builder wait
//    until the whole tree is built, then wake in hierarchy order (parents first, components in
//    the order they were added), so fields set by the builder are in place before Awake, and
//    fields the caller sets right after Instantiate are in place before Start.
//  - OnEnable runs after Awake, and again every time the component becomes active and enabled.
//  - Start runs once, at the beginning of the first frame in which the component is active
//    and enabled, before its first Update.
//  - Update / FixedUpdate / LateUpdate run every frame (every 0.02 s step for FixedUpdate)
//    while active and enabled, in creation order.
//  - OnDisable runs when the component is disabled, its object or an ancestor deactivated, or
//    before OnDestroy; it stops the component's routines.
//  - Destroy is deferred to the end of the frame: OnDisable (if enabled), then OnDestroy (if
//    Awake ran), then the memory is freed and Refs read false.
//  - OnApplicationPause(true/false) reaches every awake component when the app is paused/resumed.
// Override only the hooks you use; none of them needs to call the base.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component; the body runs at once up to its first wait.
    // Refused (empty handle, logged) while the component is not active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend T* ComponentCast(Component* c);
    SceneObject* owner_ = nullptr;
    std::uint32_t typeIndex_ = ~std::uint32_t{0};  // of the most derived type, set when attached
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
};

namespace detail {
// A small number for every component type that has been attached (main thread only, like the
// rest of the scene).
std::uint32_t ComponentTypeIndex(const std::type_info& type);
// For each target type, indexed by component type: how far the target sits from the Component
// base, or one of these two marks.
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MIN + 1;
template <class T>
inline std::vector<std::ptrdiff_t> castOffsets;
}  // namespace detail

// dynamic_cast<T*>(c), remembered per component type: lookups run many times a frame, and the
// answer (and where T sits inside the object) is the same for every object of one type.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    auto& table = detail::castOffsets<T>;
    const std::uint32_t i = c->typeIndex_;
    if (i < table.size()) {
        const std::ptrdiff_t off = table[i];
        if (off == detail::kCastNone) return nullptr;
        if (off != detail::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
    }
    T* t = dynamic_cast<T*>(c);
    if (i != ~std::uint32_t{0}) {
        if (i >= table.size()) table.resize(i + 1, detail::kCastUnknown);
        table[i] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kCastNone;
    }
    return t;
}

}  // namespace engine

#include "engine/core/scene_object.h"

inline bool engine::SceneObject::IsPendingDestroy(const Component& c) { return c.destroyPending_; }

template <class T>
T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
