/*
 * Creates, wakes, steps and frees scene objects. The objects_ map holds ownership, while roots_,
 * the child lists and components_ keep raw pointers that must be unhooked when an object is freed.
 * Objects built inside a build scope wait in built_ until the outermost scope closes; enabling a
 * component then queues it for Start, which Frame runs ahead of its update passes. Destroy marks
 * and queues, and FlushDestroyed does the freeing at the end of the frame. Dead components leave
 * null slots in components_, so index walks keep their place until Compact.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"

namespace engine {

World& World::Get() {
    // Never destroyed: the program tears the world down with Reset while everything its
    // components reach is alive. Destroyed among the statics at exit, it would destroy
    // components after the registries (audio sources, cameras, tweens) they unregister from.
    static World* const world = new World;
    return *world;
}

SceneObject* World::Create(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    objects_.emplace(raw, std::move(obj));
    // Linked by hand rather than through SetParent: a new object has default local values, so
    // there is no world placement to keep and no old place in roots_ to leave.
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    if (building()) NoteBuilt(*raw);
    return raw;
}

// The scope opens before Create so that the root itself is noted first, and Awake runs once
// t.build has finished the tree. Inside another build scope nothing wakes here; that waits for the
// outer EndBuild.
SceneObject* World::Instantiate(const Template& t, Transform* parent) {
    BeginBuild();
    SceneObject* root = Create(t.name + "(Clone)", parent);
    if (t.build) t.build(*root);
    EndBuild();
    return root;
}

SceneObject* World::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    BeginBuild();
    SceneObject* root = Create(t.name + "(Clone)", parent);
    if (t.build) t.build(*root);
    // Placed before the scope closes, so Awake and OnEnable already see the final world position
    // and rotation.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndBuild();
    return root;
}

void World::BeginBuild() { ++buildDepth_; }

void World::NoteBuilt(SceneObject& object) { built_.emplace_back(&object); }

// Scopes nest by count: after two BeginBuild calls the first EndBuild goes from 2 to 1 and
// returns, the second reaches 0 and wakes. A call with no scope open is ignored, as can happen
// once Reset has zeroed the depth.
void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Moved out first, because an Awake below may instantiate a template, and that opens a new
    // scope which fills built_ again.
    auto built = std::move(built_);
    built_.clear();
    // Wake in the order the objects were built; Wake descends into children itself and skips
    // components that are already awake, so a child listed after its parent is a no-op.
    for (auto& r : built)
        if (SceneObject* o = r.get(); o && !o->destroyPending_ && o->activeInHierarchy()) Wake(*o);
}

void World::Register(Component* c) { components_.push_back(c); }

void World::WakeComponent(Component* c) {
    if (c->destroyPending_) return;
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Tested after Awake, which may have disabled or destroyed the component or deactivated its
    // object.
    if (c->enabled_ && !c->enableCalled_ && c->owner_->activeInHierarchy() && !c->destroyPending_)
        EnableComponent(c);
}

// enableCalled_ pairs each OnEnable with one OnDisable, so repeated calls do nothing. Enabling,
// disabling and enabling again before the first Start queues the component twice; the started_
// test in Frame drops the second entry.
void World::EnableComponent(Component* c) {
    if (c->enableCalled_) return;
    c->enableCalled_ = true;
    if (!c->started_) pendingStart_.emplace_back(c);
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    routines_.StopAllOf(c);
    c->OnDisable();
}

void World::Wake(SceneObject& object) {
    // Index walk: Awake may add components, which then wake on their own in Attach.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        // Asked again before each component, since an earlier Awake or OnEnable may have switched
        // the object off.
        if (!object.activeInHierarchy()) return;
        WakeComponent(object.components_[i].get());
    }
    // A copy, because callbacks in a child may add or reparent children and so change the list
    // being walked.
    const auto children = object.transform_.children_;
    for (Transform* child : children) {
        SceneObject& co = child->gameObject();
        if (co.activeSelf_ && object.activeInHierarchy()) Wake(co);
    }
}

void World::Sleep(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) DisableComponent(object.components_[i].get());
    const auto children = object.transform_.children_;
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) Sleep(child->gameObject());
}

// The whole subtree is marked, so lookups skip it at once, but only the top is queued because
// DestroyAllNow gathers the subtree again. The passes in Frame test the component's own flag, not
// the object's, so these components are still called until the frame ends.
void World::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) o->destroyPending_ = true;
    pendingDestroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingDestroyComponents_.emplace_back(component);
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // DestroySceneObjectsNow reads the flag on roots alone, so the object has to become one; its
    // children then survive with it.
    if (object->transform_.parent_) object->transform_.SetParent(nullptr, true);
    object->persistent_ = true;
}

void World::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (Transform* c : object->transform_.children_) CollectSubtree(&c->gameObject(), out);
}

void World::DestroyNow(SceneObject* object) { DestroyAllNow({object}); }

// The given trees must not contain one another: the subtree list is gathered up front, and an
// object listed twice would be touched after it was freed.
void World::DestroyAllNow(const std::vector<SceneObject*>& objects) {
    std::vector<SceneObject*> subtree;
    // Trees of 3 and 2 objects give ends of 3 and 5, so the second tree is freed from index 3 up
    // to 4.
    std::vector<std::size_t> ends;  // where each object's subtree ends in `subtree`
    for (SceneObject* object : objects) {
        CollectSubtree(object, subtree);
        ends.push_back(subtree.size());
    }
    for (SceneObject* o : subtree) o->destroyPending_ = true;
    for (SceneObject* object : objects)
        if (object->activeInHierarchy()) Sleep(*object);
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) {
            // Sleep passes over inactive objects, so their routines are stopped here. Clearing
            // awoken_ before OnDestroy limits it to one call, and a component that never woke gets
            // none.
            routines_.StopAllOf(c.get());
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    std::size_t begin = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* object = objects[i];
        // Only the top is unlinked; links further down disappear with the tree.
        if (object->transform_.parent_)
            object->transform_.Detach();
        else
            std::erase(roots_, object);
        for (std::size_t k = begin; k < ends[i]; ++k) {
            SceneObject* o = subtree[k];
            for (auto& c : o->components_)
                std::replace(components_.begin(), components_.end(), c.get(), (Component*)nullptr);
            objects_.erase(o);
        }
        begin = ends[i];
    }
    compactNeeded_ = true;
}

void World::DestroyComponentNow(Component* c) {
    DisableComponent(c);
    // DisableComponent returns early for a component that is not enabled, and OnDisable may start
    // a routine, so routines are stopped here as well.
    routines_.StopAllOf(c);
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
    std::replace(components_.begin(), components_.end(), c, (Component*)nullptr);
    auto& list = c->owner_->components_;
    // Kept until after OnDestroy and the null slot, because dropping the owner's entry ends the
    // component's life.
    std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    compactNeeded_ = true;
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        // Taken into a local list, so a Destroy made from OnDestroy lands in the emptied member
        // and is handled by the next round.
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) DestroyNow(o);
    }
}

void World::DestroySceneObjectsNow() {
    // Gathered first, since DestroyAllNow erases from roots_ as it goes.
    std::vector<SceneObject*> doomed;
    for (SceneObject* r : roots_)
        if (!r->persistent_) doomed.push_back(r);
    DestroyAllNow(doomed);
    FlushDestroyed();
}

// Shifts the slots of components_, so it must not run while a pass is walking them.
void World::Compact() {
    if (!compactNeeded_) return;
    std::erase(components_, nullptr);
    compactNeeded_ = false;
}

// Runs after parent_ has changed, which is why the caller has to pass the old state. A move
// between two parents leaves roots_ alone.
void World::OnReparented(SceneObject& object, bool wasRoot) {
    const bool isRoot = object.transform_.parent_ == nullptr;
    if (wasRoot && !isRoot) std::erase(roots_, &object);
    if (!wasRoot && isRoot) roots_.push_back(&object);
}

int World::RootIndex(const SceneObject& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void World::SetRootIndex(SceneObject& object, int index) {
    std::erase(roots_, &object);
    // Clamped after the removal: with 4 roots 3 remain, so an index of 3 or 10 both put the object
    // last.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &object);
}

SceneObject* World::Find(std::string_view name) const {
    // Pushed in reverse so the first root is popped first; children likewise. Roots A (with child
    // A1) and B are visited as A, A1, B. An inactive object hides its whole subtree.
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf_) continue;
        if (o->name_ == name && !o->destroyPending_) return o;
        const auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf_) continue;
        if (o->tag_ == tag && !o->destroyPending_) out.push_back(o);
        const auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

World::HookId World::AddHook(Phase phase, std::function<void()> fn) {
    // Ids count up from 1, and hooks of one phase run in the order they were added.
    hooks_.push_back({++nextHook_, phase, std::move(fn)});
    return nextHook_;
}

void World::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void World::RunHooks(Phase phase) {
    // A snapshot, so a hook may add or remove hooks; its storage is kept between frames (no hook
    // runs the frame, so one snapshot is never in use twice).
    hookSnapshot_.clear();
    for (const Hook& h : hooks_)
        if (h.phase == phase) hookSnapshot_.push_back(h);
    // A hook removed by an earlier one in this phase still runs this time, from its copy; an added
    // one waits for the next run.
    for (const Hook& h : hookSnapshot_) h.fn();
}

void World::BroadcastApplicationPause(bool paused) {
    // Components added by a callback are not told. The second bound covers a list that shrinks
    // during the walk. Disabled components are told too, as long as they have woken.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyPending_) c->OnApplicationPause(paused);
}

void World::Frame(double unscaledDt) {
    Time::BeginFrame(unscaledDt);

    // 2. A load asked for last frame replaces the scene now.
    SceneManager::ProcessPendingLoad();

    // 3. Start, for components enabled since the last frame. Components enabled by a Start
    //    wait for the next frame, like any other component created mid-frame.
    {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : pending) {
            Component* c = r.get();
            if (!c || c->started_ || c->destroyPending_) continue;
            if (!c->enableCalled_) continue;  // disabled again; it is queued anew on OnEnable
            c->started_ = true;
            c->Start();
        }
    }

    // The passes below walk the components that existed when each pass began; a component
    // created during a pass has not started, so it would be skipped anyway.
    auto pass = [this](auto&& call) {
        const size_t n = components_.size();
        for (size_t i = 0; i < n && i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->enableCalled_ && !c->destroyPending_) call(c);
        }
    };

    // 4. Fixed steps.
    fixedAccumulator_ += Time::deltaTime();
    // Leftover time carries over: with a 0.02 step, a 0.05 frame runs two steps and keeps 0.01,
    // and the next 0.05 frame runs three. The small tolerance keeps rounding from delaying a step
    // that is due.
    while (fixedAccumulator_ >= Time::fixedDeltaTime() - 1e-7) {
        fixedAccumulator_ -= Time::fixedDeltaTime();
        pass([](Component* c) { c->FixedUpdate(); });
    }

    RunHooks(Phase::UIEvents);                          // 5
    pass([](Component* c) { c->Update(); });            // 6
    routines_.ResumeWaiting();                          // 7
    Tweens::Update();                                   // 8
    RunHooks(Phase::Animate);
    pass([](Component* c) { c->LateUpdate(); });        // 9
    RunHooks(Phase::Render);                            // 10
    routines_.ResumeEndOfFrame();                       // 11
    RunHooks(Phase::Present);
    FlushDestroyed();                                   // 12
    Compact();
}

// Leaves hooks_ untouched, so a hook registered once goes on running afterwards.
void World::Reset() {
    buildDepth_ = 0;
    built_.clear();
    std::vector<SceneObject*> all(roots_.begin(), roots_.end());
    DestroyAllNow(all);
    FlushDestroyed();
    objects_.clear();
    roots_.clear();
    components_.clear();
    pendingStart_.clear();
    routines_.Clear();
    Tweens::Clear();
    fixedAccumulator_ = 0;
    compactNeeded_ = false;
}

}  // namespace engine
