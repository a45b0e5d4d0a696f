#pragma once
// Transform: position, rotation and scale relative to a parent, with ordered children.
// A strand-heavy scene reads world values far more often than it writes local ones, so the
// local-to-world matrix and the world rotation are cached and invalidated for the whole subtree
// on every write.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return owner_; }

    // Local values.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(QuatFromEuler(e)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(QuatFromEuler(e)); }
    // World scale ignoring the shear that rotated, non-uniformly scaled parents introduce.
    Vec3 lossyScale() const;

    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Detach();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat rotation_{1, 0, 0, 0};
    mutable bool dirty_ = true, rotationDirty_ = true;
};

}  // namespace engine
