/*
 * Turns a tree of interface objects into a flat, ordered list of graphics, and that list into
 * screen-space draw items. Rebuild places the root transform, arranges the layout groups, then
 * walks the tree again, passing matrices, opacity, tint and clipping down by value so that
 * siblings do not affect each other. Submit rebuilds first, then converts each entry from canvas
 * units to pixels. Enabled canvases share one list, whose order settles ties between equal sorting
 * orders, and one counter, which tells callers when a remembered hit result is stale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/opacity_group.h"

namespace engine {
namespace {
// A function-local static is built on first use, so it is ready however early a canvas is enabled.
// The pointers do not own the canvases: OnEnable adds them and OnDisable must take them out.
std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}
std::uint64_t generation = 0;

// Clamped to one pixel so that the divisions and logarithms below never meet a zero size.
Vec2 ScreenSize() {
    return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

// Without an earlier clip the new one is taken whole. Rectangles that do not meet give a zero
// size, not an empty optional, which would mean unclipped: x ranges 0..100 and 150..200 give x =
// 150, w = 0.
std::optional<ClipRect> Intersect(const std::optional<ClipRect>& a, const ClipRect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return ClipRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Items of canvases that share a sorting order must not interleave: each canvas gets its own
// band of orders, in the order the canvases were enabled.
constexpr int kOrdersPerCanvas = 1 << 20;
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Live(); }
std::uint64_t Canvas::layoutGeneration() { return generation; }

// Reversing before the stable sort puts the later enabled of two equal sorting orders first,
// matching the higher band that Submit gives it.
std::vector<Canvas*> Canvas::TopmostFirst() {
    std::vector<Canvas*> out(Live().rbegin(), Live().rend());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* found = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// The blend is done on base-2 logarithms. With a 1080 x 1920 reference, a 2160 x 960 screen gives
// 1 and -1; at a match of 0.5 they average to 0, so the factor is 1, where a plain mean of 2 and
// 0.5 would give 1.25.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    const Vec2 s = ScreenSize();
    const float lw = std::log2(s.x / std::max(1.0f, referenceResolution.x));
    const float lh = std::log2(s.y / std::max(1.0f, referenceResolution.y));
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return (screen - ScreenSize() * 0.5f) / scaleFactor(); }
Vec2 Canvas::CanvasToScreen(Vec2 p) const { return p * scaleFactor() + ScreenSize() * 0.5f; }

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    if (isRootCanvas()) PlaceRootTransform();
}

void Canvas::OnEnable() {
    ++generation;
    Live().push_back(this);
    Renderer::AddDrawable(this);
    registered_ = true;
}

void Canvas::OnDisable() {
    ++generation;
    std::erase(Live(), this);
    if (registered_) Renderer::RemoveDrawable(this);
    registered_ = false;
    entries_.clear();
}

void Canvas::PlaceRootTransform() {
    // One canvas unit is scaleFactor pixels; one pixel is 2 * size / height world units.
    Vec2 centre{0, 0};
    float ortho = 5.0f;
    if (const Camera* cam = Camera::main()) {
        const Vec3 p = cam->transform().position();
        centre = {p.x, p.y};
        ortho = cam->orthographicSize;
    }
    // With an orthographic size of 5, a 1920 pixel high screen and a factor of 1, k is 10 / 1920,
    // so a canvas 1920 units high spans the camera's full 10 world units.
    const float k = 2.0f * ortho / ScreenSize().y * scaleFactor();
    Transform& t = transform();
    const Vec3 pos = t.position();
    // Each value is written only when it differs, so a steady frame leaves the transform
    // untouched.
    if (pos.x != centre.x || pos.y != centre.y || pos.z != 0) t.SetPosition({centre.x, centre.y, 0});
    if (t.rotation() != Quat(1, 0, 0, 0)) t.SetRotation(Quat(1, 0, 0, 0));
    Vec3 parentScale(1);
    if (const Transform* p = t.parent()) parentScale = p->lossyScale();
    // Dividing by the parent's scale cancels it, leaving k as the world scale.
    const Vec3 want{k / parentScale.x, k / parentScale.y, 1.0f / parentScale.z};
    if (t.localScale() != want) t.SetLocalScale(want);
}

void Canvas::LayoutPass(SceneObject& object) {
    // Children first: a group that fits its content needs its children's final sizes. The walk
    // only enters active children, so below the canvas activeSelf is the whole test.
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        if (SceneObject& child = children[i]->gameObject(); child.activeSelf()) LayoutPass(child);
    object.ForEachComponent<LayoutGroup>([](LayoutGroup* g) {
        if (g->enabled()) g->Arrange();
    });
}

void Canvas::Rebuild() {
    ++generation;
    // Cleared before the active test, so an inactive canvas keeps nothing to draw or hit.
    entries_.clear();
    if (!isActiveAndEnabled()) return;
    RectTransform::CacheScope rects;
    // The root's layout pass also goes through nested canvases, so those only collect.
    if (isRootCanvas()) {
        PlaceRootTransform();
        LayoutPass(gameObject());
    }
    Collect(gameObject(), WalkState{}, true);
}

void Canvas::Collect(SceneObject& object, WalkState s, bool isSelf) {
    // Rebuild starts on an active canvas and the walk enters active children only.
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (isSelf) {
        // The walk starts at this object, so a nested canvas must fetch the matrix its ancestors
        // would have supplied; a root starts from identity.
        if (!isRootCanvas() && rt) {
            rt->Apply();
            s.draw = s.hit = rt->LocalToCanvasMatrix();
        }
    } else {
        if (Canvas* nested = object.GetComponent<Canvas>(); nested && nested->enabled()) return;  // draws itself
        // Apply has to come first, because LocalMatrix reads the transform it writes.
        if (rt) rt->Apply();
        const Mat4 local = LocalMatrix(object.transform());
        s.draw = s.draw * local;
        s.hit = s.hit * local;
    }
    object.ForEachComponent<OpacityGroup>([&](OpacityGroup* g) {
        if (!g->enabled()) return;
        // Ignoring the parents replaces the inherited values: groups of 0.5 inside 0.5 give 0.25,
        // or 0.5 when the inner one ignores its parents.
        if (g->ignoreParentGroups) {
            s.alpha = g->alpha;
            s.blocks = g->blocksRaycasts;
        } else {
            s.alpha *= g->alpha;
            s.blocks = s.blocks && g->blocksRaycasts;
        }
    });
    object.ForEachComponent<Selectable>([&](Selectable* sel) {
        if (!sel->enabled()) return;
        s.tint *= sel->feedbackTint();
        const float k = sel->feedbackScale();
        // Only the draw matrix shrinks; hit tests and the mask below use the hit matrix, so
        // neither changes during a press.
        if (k != 1.0f) s.draw = glm::scale(s.draw, Vec3(k, k, 1));
    });
    if (rt) {
        // The mask is applied before this object's own graphics are collected, so it clips them as
        // well as the children. Taking the extremes of all four corners gives a rotated mask its
        // enclosing upright box, and h - y turns the bottom-left origin into the top-left one that
        // clips use.
        if (RectMask* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
            const UiRect r = rt->rect();
            const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
            const float h = ScreenSize().y;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Vec2& c : corners) {
                const Vec4 p = s.hit * Vec4(c, 0, 1);
                const Vec2 px = CanvasToScreen({p.x, p.y});
                x0 = std::min(x0, px.x);
                x1 = std::max(x1, px.x);
                y0 = std::min(y0, h - px.y);
                y1 = std::max(y1, h - px.y);
            }
            s.clip = Intersect(s.clip, ClipRect{x0, y0, x1 - x0, y1 - y0});
        }
        object.ForEachComponent<Graphic>([&](Graphic* g) {
            if (g->enabled()) entries_.push_back({Ref<Graphic>(g), s.draw, s.hit, s.alpha, s.tint, s.clip, s.blocks});
        });
    }
    // Index walk: layout never reparents, but a child list may be appended to by a handler.
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        if (SceneObject& child = children[i]->gameObject(); child.activeSelf()) Collect(child, s, false);
}

void Canvas::Submit(DrawList& list) {
    RectTransform::CacheScope rects;  // the meshes below read the rectangles Rebuild worked out
    Rebuild();
    if (entries_.empty()) return;
    int band = 0;
    for (const Canvas* c : Live()) {
        if (c == this) break;
        if (c->sortingOrder == sortingOrder) ++band;
    }
    const Vec2 screen = ScreenSize();
    const float h = screen.y;
    const float scale = scaleFactor();
    // Kept between frames so that a steady frame reuses its storage (drawing is main-thread only).
    static UiMesh mesh;
    int order = band * kOrdersPerCanvas;
    for (const CanvasEntry& e : entries_) {
        // Counted before any skip, so hiding one graphic does not shift the order of the others.
        ++order;
        Graphic* g = e.graphic.get();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (e.clip && (e.clip->w <= 0 || e.clip->h <= 0)) continue;
        const Color mul = e.tint * Color(1, 1, 1, e.alpha);
        if (mul.w <= 0) continue;
        mesh.Clear();
        if (!g->BuildMesh(mesh) || mesh.indices.empty()) continue;
        DrawItem& item = list.Add();
        item.space = DrawSpace::Screen;
        item.sortingLayer = kUiLayerBase + sortingOrder;
        item.sortingOrder = order;
        item.texture = mesh.texture;
        item.clip = e.clip;
        // Copied, because the shared mesh is cleared for the next entry.
        item.indices.assign(mesh.indices.begin(), mesh.indices.end());
        bool visible = false;
        for (const DrawVertex& v : mesh.vertices) {
            const Vec4 p = e.drawMatrix * Vec4(v.position, 0, 1);
            // Written out with the factor computed once, since scaleFactor climbs the ancestors
            // and takes logarithms on each call.
            const Vec2 px = Vec2(p.x, p.y) * scale + screen * 0.5f;  // CanvasToScreen
            DrawVertex out{{px.x, h - px.y}, v.uv, v.color * mul};
            visible = visible || out.color.w > 0;
            item.vertices.push_back(out);
        }
        // The item was added before its vertex colours were known; if all are fully transparent it
        // is removed again, which works because it is still the last one.
        if (!visible) list.DropLast();
    }
}

}  // namespace engine
