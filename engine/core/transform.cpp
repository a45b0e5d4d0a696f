/*
 * Places nodes in a tree and turns local position, rotation and scale into world values on demand.
 * Each write goes to the local fields and then marks the node and its subtree stale; the next read
 * of a matrix or rotation climbs to the parents, refreshes what is stale and stores it. World
 * setters convert into the parent's space and end in the local setters. Nodes without a parent
 * have no sibling list here, so their order is kept by the World, which is also told of each
 * change of parent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void Transform::MarkDirty() {
    // A dirty node always has dirty descendants (each cache is cleaned top-down), so stop early
    // once both are.
    if (dirty_ && rotationDirty_) return;
    dirty_ = rotationDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    // Cleared first so that the early return in MarkDirty cannot trigger on this node and its
    // children are visited.
    dirty_ = rotationDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    dirty_ = rotationDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = rotationDirty_ = false;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Applied right to left: scale, then rotation, then translation, so a node's own scale
        // does not stretch its offset from the parent.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p);
}

Quat Transform::rotation() const {
    if (rotationDirty_) {
        // Built from rotations alone instead of being taken from the matrix, so scale cannot
        // distort it.
        rotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationDirty_ = false;
    }
    return rotation_;
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Not cached: each call multiplies component by component up to the root.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

// Only unlinks; the caches still hold values from the old parent until the caller marks them
// stale.
void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;
    // World values and activity must be read before Detach, while the old parent chain still
    // defines them.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    const bool wasActive = owner_.activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    World::Get().OnReparented(owner_, wasRoot);
    if (worldPositionStays) {
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
        localPosition_ = newParent ? Vec3(newParent->worldToLocalMatrix() * Vec4(wp, 1.0f)) : wp;
        localRotation_ = newParent ? glm::inverse(newParent->rotation()) * wr : wr;
        // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. A zero
        // parent axis takes the world scale unchanged, avoiding a division by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    dirty_ = rotationDirty_ = false;
    MarkDirty();
    // Runs last, when the links and local values are already final.
    owner_.OnHierarchyChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return World::Get().RootIndex(owner_);
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        World::Get().SetRootIndex(owner_, index);
        return;
    }
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal: with four children three remain, so 3 is the last slot and larger
    // values land there too.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// An empty path returns this node. Among children of the same name the first is taken with no
// backtracking, so "a/b" fails if only a second "a" holds "b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
