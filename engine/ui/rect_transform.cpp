/*
 * Works out each rectangle from its parent's, writes the pivot position into the Transform, and
 * maps points between local, canvas, screen and world space. Setters that change the size or
 * anchors re-apply the subtree, because the children are laid out in this rectangle. Setters that
 * compute a new position clear written_, so that Apply keeps it instead of reading the Transform
 * back. While a CacheScope is open, rect() remembers its result under an epoch shared by all
 * elements.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// Bumped when a scope opens and whenever a rectangle setter runs: a remembered rectangle is good
// only for the value it was worked out under.
std::uint64_t rectEpoch = 1;
// Scopes may nest; rectangles are remembered only while this is above zero.
int openScopes = 0;
}  // namespace

RectTransform::CacheScope::CacheScope() {
    // Only the outermost scope starts a new epoch, so nested scopes keep the rectangles already
    // worked out.
    if (openScopes++ == 0) ++rectEpoch;
}
RectTransform::CacheScope::~CacheScope() { --openScopes; }

// Scaling the rotation's columns gives translation * rotation * scale without multiplying full
// matrices.
Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::mat4_cast(t.localRotation());
    const Vec3 s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.localPosition(), 1.0f);
    return m;
}

void RectTransform::Awake() { Apply(); }
void RectTransform::OnEnable() { Apply(); }

// Looks only at the direct parent. A plain object between two elements breaks the chain, and the
// lower one is laid out in a zero rectangle.
RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : UiRect{};
}

UiRect RectTransform::rect() const {
    if (openScopes > 0 && cachedFor_ == rectEpoch) return cachedRect_;
    Vec2 size;
    const Canvas* c = GetComponent<Canvas>();
    if (c && c->isRootCanvas()) {
        size = c->size();
    } else {
        // A parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20 give a width of 220.
        // Without a parent rectangle the size is just sizeDelta.
        size = parentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    // The pivot is the origin: a width of 220 with pivot 0.5 starts at x -110.
    const UiRect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (openScopes > 0) {
        cachedRect_ = r;
        cachedFor_ = rectEpoch;
    }
    return r;
}

// For a parent spanning -200 to 200 with anchors at 0.25 and 0.75, pivot 0 gives -100 and pivot 1
// gives 100.
Vec2 RectTransform::AnchorReference(const UiRect& parent) const {
    return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// Compares the Transform with what Apply last wrote. The stored reference is subtracted, not a
// fresh one, because the move was made against the layout of that time. Before the first Apply
// there is nothing to compare with.
void RectTransform::AdoptOutsideMove() {
    if (!written_) return;
    const Vec3 local = transform().localPosition();
    if (local.x != writtenLocal_.x || local.y != writtenLocal_.y)
        anchoredPosition_ = Vec2(local.x, local.y) - writtenReference_;
}

void RectTransform::Apply() {
    const Canvas* c = GetComponent<Canvas>();
    if (c && c->isRootCanvas()) return;  // the canvas places its own root
    AdoptOutsideMove();
    const Vec2 ref = AnchorReference(parentRect());
    const Vec2 local = ref + anchoredPosition_;
    const Vec3 now = transform().localPosition();
    // Skips the write when nothing changed, and keeps z, which the layout does not control.
    if (now.x != local.x || now.y != local.y) transform().SetLocalPosition({local.x, local.y, now.z});
    writtenLocal_ = local;
    writtenReference_ = ref;
    written_ = true;
}

Vec2 RectTransform::anchoredPosition() {
    AdoptOutsideMove();
    return anchoredPosition_;
}

namespace {
// Children are laid out in this rectangle, so they move with it at once rather than a frame late.
void ApplySubtree(RectTransform& rt) {
    ++rectEpoch;  // every caller has just changed this rectangle
    rt.Apply();
    // Stops at children without a RectTransform; elements below those do not depend on this
    // rectangle.
    for (Transform* child : rt.transform().children())
        if (auto* c = child->gameObject().GetComponent<RectTransform>()) ApplySubtree(*c);
}
}  // namespace

void RectTransform::SetAnchorMin(Vec2 v) {
    AdoptOutsideMove();
    anchorMin_ = v;
    ApplySubtree(*this);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    AdoptOutsideMove();
    anchorMax_ = v;
    ApplySubtree(*this);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    AdoptOutsideMove();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplySubtree(*this);
}
void RectTransform::SetPivot(Vec2 v) {
    AdoptOutsideMove();
    pivot_ = v;
    ApplySubtree(*this);
}
void RectTransform::SetSizeDelta(Vec2 v) {
    AdoptOutsideMove();
    sizeDelta_ = v;
    ApplySubtree(*this);
}
// The children need no update: the size is unchanged and their positions are relative to this
// Transform.
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    written_ = false;  // the new value wins over any outside move not yet read back
    Apply();
}

Vec2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_); }

// Moves the bottom-left corner and holds the top-right one. With width 100, pivot 0.5 and position
// 0, setting x to -30 gives d 20, width 80 and position 10, so the right offset stays 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (Vec2(1) - pivot_);
    // offsetMin() has already read back any outside move; reading it again in Apply would discard
    // the shift just made.
    written_ = false;
    ApplySubtree(*this);
}

// The mirror case: the bottom-left corner holds, so with pivot 0 the position does not change.
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    written_ = false;
    ApplySubtree(*this);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    AdoptOutsideMove();
    // The inverse of the size formula in rect(): 300 wide in a parent of 400 with anchors 0 and 1
    // stores -100.
    sizeDelta_[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    ApplySubtree(*this);
}

void RectTransform::Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    anchoredPosition_ = position;
    written_ = false;
    ApplySubtree(*this);
}

void RectTransform::Stretch(Vec4 m) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // Offsets: bottom-left (left, bottom) in, top-right (right, top) in.
    const Vec2 omin{m.x, m.y}, omax{-m.z, -m.w};
    // Margins (10, 20, 30, 40) give a sizeDelta of (-40, -60) and, with a centred pivot, the
    // position (-10, -10).
    sizeDelta_ = omax - omin;
    anchoredPosition_ = omin + sizeDelta_ * pivot_;
    written_ = false;
    ApplySubtree(*this);
}

// The walk goes on to the top of the tree, so an outer canvas replaces a nested one found earlier.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// The canvas's own Transform is left out, so results are in its units. Without a canvas the chain
// runs to the top of the tree.
Mat4 RectTransform::LocalToCanvasMatrix() const {
    const Canvas* root = rootCanvas();
    const Transform* stop = root ? &root->transform() : nullptr;
    // Multiplied from the canvas down; the chain lives on the stack unless the tree is unusually
    // deep (a steady frame allocates nothing).
    constexpr std::size_t kOnStack = 32;
    const Transform* onStack[kOnStack];
    std::vector<const Transform*> deep;
    std::size_t n = 0;
    for (const Transform* t = &transform(); t && t != stop; t = t->parent()) {
        if (n < kOnStack) {
            onStack[n] = t;
        } else {
            // The first overflow copies the entries gathered so far, so the vector holds the whole
            // chain in the same order.
            if (deep.empty()) deep.assign(onStack, onStack + kOnStack);
            deep.push_back(t);
        }
        ++n;
    }
    const Transform* const* chain = deep.empty() ? onStack : deep.data();
    Mat4 m(1.0f);
    // The chain is stored from the element up, so it is walked backwards to put each parent's
    // matrix to the left of its child's.
    for (std::size_t i = n; i-- > 0;) m = m * LocalMatrix(*chain[i]);
    return m;
}

std::array<Vec2, 4> RectTransform::GetCanvasCorners() const {
    const UiRect r = rect();
    const Mat4 m = LocalToCanvasMatrix();
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    std::array<Vec2, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const Vec4 p = m * Vec4(local[i], 0, 1);
        out[static_cast<size_t>(i)] = {p.x, p.y};
    }
    return out;
}

// Without a canvas the corners are returned unconverted.
std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
    std::array<Vec2, 4> out = GetCanvasCorners();
    if (const Canvas* c = rootCanvas())
        for (Vec2& p : out) p = c->CanvasToScreen(p);
    return out;
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const UiRect r = rect();
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    std::array<Vec3, 4> out{};
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = transform().TransformPoint(local[i]);
    return out;
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    const Canvas* c = rootCanvas();
    if (!c) return false;
    const Mat4 m = LocalToCanvasMatrix();
    // A zero scale anywhere in the chain leaves no inverse. On failure the output point is not
    // written.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    const Vec4 p = glm::inverse(m) * Vec4(c->ScreenToCanvas(screen), 0, 1);
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // The order matters, because the local point is set only on success. Testing in local space
    // makes rotated and scaled elements hit by their real shape.
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace engine
