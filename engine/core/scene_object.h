#pragma once
// SceneObject: a named node of the scene with a transform and the components it owns.
// Objects are created and destroyed through the World (World::Create, Destroy).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
template <class T>
T* ComponentCast(Component* c);

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs OnDisable / Awake+OnEnable on the subtree as its activity changes.
    void SetActive(bool active);

    // Adds a component; on an active object outside a build it wakes at once (Awake, OnEnable).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsPendingDestroy(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T* t) { out.push_back(t); });
        return out;
    }
    // fn(T*) for each T that GetComponents would list, without building the list. Index walk:
    // fn may add components, which it then also meets.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* t = ComponentCast<T>(components_[i].get()); t && !IsPendingDestroy(*components_[i])) fn(t);
    }
    // Depth first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool IsPendingDestroy() const { return destroyPending_; }
    bool persistent() const;

private:
    friend class World;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        ForEachComponent<T>([&](T* t) { out.push_back(t); });
        for (Transform* c : transform_.children())
            c->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    static inline bool IsPendingDestroy(const Component& c);
    void Attach(std::unique_ptr<Component> c);
    void OnHierarchyChanged(bool wasActiveInHierarchy);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
