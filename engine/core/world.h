#pragma once
// World: owns every scene object, runs the frame, and is the one place where objects die.
//
// Frame order (one call of Frame):
//   1. input has been polled by the host before the call
//   2. a scene load asked for during the previous frame takes effect
//   3. Start for components that have not started
//   4. FixedUpdate, once per 0.02 s of game time that has built up
//   5. UI events (hook)
//   6. Update
//   7. routines whose wait is over
//   8. tweens; animators and particles (hook)
//   9. LateUpdate
//  10. render (hook)
//  11. end-of-frame routines, then present (hook)
//  12. deferred destruction — last, so that nothing in this frame sees a freed object
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"

namespace engine {

// A named factory that builds an object tree under the root it is given.
struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;
};

class World {
public:
    static World& Get();

    SceneObject* Create(std::string name, Transform* parent = nullptr);
    // Builds the template's tree under a root named name + "(Clone)", then wakes it.
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame; takes the children with it.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // The object (made a root if it is not one) survives scene loads.
    void DontDestroyOnLoad(SceneObject* object);

    // While a build scope is open, new components wait; closing the outermost scope wakes
    // everything built in it in hierarchy order.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // First active object with this name, roots first, depth first.
    SceneObject* Find(std::string_view name) const;
    std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (SceneObject* r : roots_)
            if (T* t = r->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (SceneObject* r : roots_)
            for (T* t : r->GetComponentsInChildren<T>()) out.push_back(t);
        return out;
    }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // One frame of the order above, with this much real time since the last frame.
    void Frame(double unscaledDt);

    enum class Phase { UIEvents, Animate, Render, Present };
    using HookId = std::uint64_t;
    HookId AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    void BroadcastApplicationPause(bool paused);
    RoutineScheduler& routines() { return routines_; }

    // Destroys every object at once (persistent ones too), clears routines and tweens.
    void Reset();

    // Scene loading (used by SceneManager): destroys every non-persistent object now.
    void DestroySceneObjectsNow();

    // Bookkeeping called by Transform and SceneObject.
    void OnReparented(SceneObject& object, bool wasRoot);
    int RootIndex(const SceneObject& object) const;
    void SetRootIndex(SceneObject& object, int index);
    void Register(Component* c);
    void WakeComponent(Component* c);
    void Wake(SceneObject& object);
    void Sleep(SceneObject& object);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void NoteBuilt(SceneObject& object);

private:
    World() = default;
    void FlushDestroyed();
    void DestroyNow(SceneObject* object);
    // Destroys several trees as one: every OnDisable and OnDestroy of the batch runs before any
    // of its objects is freed, so components that point at each other across trees (a scene's
    // objects, or the whole world at exit) never meet freed memory in their OnDestroy.
    void DestroyAllNow(const std::vector<SceneObject*>& objects);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
    void RunHooks(Phase phase);
    void Compact();

    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;  // creation order; null where one died
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<Ref<SceneObject>> built_;
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;
    RoutineScheduler routines_;
    struct Hook {
        HookId id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<Hook> hookSnapshot_;
    HookId nextHook_ = 0;
    bool compactNeeded_ = false;
};

// Shorthands for the calls game code makes most.
inline SceneObject* Instantiate(const Template& t, Transform* parent = nullptr) {
    return World::Get().Instantiate(t, parent);
}
inline void Destroy(SceneObject* o) { World::Get().Destroy(o); }
inline void Destroy(Component* c) { World::Get().Destroy(c); }

}  // namespace engine
