/*
 * Works out whether an object is active from its whole parent chain and tells the World when that
 * changes. SetActive and OnHierarchyChanged both compare the state before and after, so switching
 * an object under an inactive parent wakes nothing.
 */
#include "engine/core/scene_object.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

bool SceneObject::persistent() const {
    // The root's flag decides for the whole tree; the cast is needed because root() is not const.
    return const_cast<Transform&>(transform_).root().gameObject().persistent_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    World& w = World::Get();
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    if (w.building()) return;
    const bool now = activeInHierarchy();
    if (was && !now) w.Sleep(*this);
    if (!was && now) w.Wake(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    // Owner and type index are set before Register and waking, since hooks use the owner and
    // ComponentCast looks up by the index. typeid on the dereferenced pointer gives the most
    // derived type.
    raw->typeIndex_ = detail::ComponentTypeIndex(typeid(*raw));
    components_.push_back(std::move(c));
    World& w = World::Get();
    w.Register(raw);
    if (w.building()) {
        w.NoteBuilt(*this);
        return;
    }
    if (activeInHierarchy()) w.WakeComponent(raw);
}

void SceneObject::OnHierarchyChanged(bool wasActive) {
    World& w = World::Get();
    if (w.building()) return;
    const bool now = activeInHierarchy();
    if (wasActive && !now) w.Sleep(*this);
    if (!wasActive && now) w.Wake(*this);
}

}  // namespace engine
