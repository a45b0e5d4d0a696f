/*
 * Turns the live object tree into a list of pressable controls and answers, for one of them,
 * whether a press at its centre would arrive. ListControls measures each bound object through the
 * canvas path or the collider path, then sets its reachability with CoveredBy, which repeats the
 * hit test at the control's centre. ControlsJson and FindActionPoint build on that list, one
 * writing it out and the other choosing a point to press. Window pixels count from the bottom-left
 * while the reported bounds are reference pixels from the top-left, so the y axis is flipped once,
 * in SetBounds. Nothing is cached: results describe the moment of the call.
 */
#include "app/controls.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace tresselle::app {
namespace {

using engine::SceneObject;
using engine::Vec2;

// At least 1, because the conversions below divide by the width and height.
float ScreenW() { return static_cast<float>(std::max(1, engine::Screen::width())); }
float ScreenH() { return static_cast<float>(std::max(1, engine::Screen::height())); }

// Walks up from the object and puts each parent's name in front, so the root comes first:
// "Canvas", "Panel" and "Play" give "Canvas/Panel/Play".
std::string PathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Appended rather than concatenated onto a literal: GCC 12 at -O3 warns (-Wrestrict) about
// "'" + std::string, a known false alarm that would otherwise show in every release build.
std::string Quoted(const SceneObject& o) {
    std::string q(1, '\'');
    q += PathOf(o);
    q += '\'';
    return q;
}

bool OnScreen(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= ScreenW() && p.y <= ScreenH(); }

// Fills the reference-pixel bounds of window-pixel points.
template <class Points>
void SetBounds(ControlInfo& c, const Points& screenPoints) {
    // The limits start inverted so that the first point replaces all four. The points must not be
    // empty, or the inverted limits would become the bounds; a single point gives a width and
    // height of 0.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& p : screenPoints) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Each axis has its own scale. In a 540 x 960 area both are 2, so points from y 100 to 200
    // give c.y = (960 - 200) * 2 = 1520 and a height of 200; the upper edge y1 becomes the top.
    const float kx = 1080.0f / ScreenW(), ky = 1920.0f / ScreenH();
    c.x = x0 * kx;
    c.y = (ScreenH() - y1) * ky;
    c.width = (x1 - x0) * kx;
    c.height = (y1 - y0) * ky;
}

// The walk starts at the object's own transform, so an object counts as being under itself.
// DescribeUi relies on this to include the control's own graphic.
bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (const engine::Transform* t = &o->transform(); t; t = t->parent())
        if (&t->gameObject() == ancestor) return true;
    return false;
}

// A canvas control: shown when one of its graphics (its own or a child's) is drawn with some
// opacity and the centre is not clipped away; interactable when its selectable says so and no
// opacity group above turns raycasts off.
void DescribeUi(ControlInfo& c, SceneObject& o, engine::RectTransform& rt) {
    const auto corners = rt.GetScreenCorners();
    Vec2 centre{0, 0};
    for (const Vec2& p : corners) centre += p * 0.25f;
    c.centreScreen = centre;
    SetBounds(c, corners);

    // Two separate findings: blocksRaycasts is noted before the opacity and clip tests, so a fully
    // transparent graphic can still make a control interactable without making it visible.
    bool drawn = false, blocks = false;
    for (engine::Canvas* canvas : engine::Canvas::All()) {
        for (const engine::CanvasEntry& e : canvas->entries()) {
            engine::Graphic* g = e.graphic.get();
            if (!g || !g->isActiveAndEnabled() || !IsUnder(&g->gameObject(), &o)) continue;
            if (e.blocksRaycasts) blocks = true;
            if (e.alpha * g->color.w <= 0.01f) continue;
            // The clip rectangle is in window pixels with the origin at the top-left.
            const float topY = ScreenH() - centre.y;
            // The point tested is the control's centre, not the graphic's, since that is where a
            // press would go.
            if (e.clip && (centre.x < e.clip->x || centre.x > e.clip->x + e.clip->w || topY < e.clip->y ||
                           topY > e.clip->y + e.clip->h))
                continue;
            drawn = true;
        }
    }
    c.visible = drawn && OnScreen(centre);

    // A Selectable decides alone; the handlers are searched only on objects without one.
    bool handles = false;
    if (auto* sel = o.GetComponent<engine::Selectable>())
        handles = sel->IsInteractable();
    else
        for (const auto& comp : o.components())
            if (comp->isActiveAndEnabled() && (engine::ComponentCast<engine::IPointerClickHandler>(comp.get()) ||
                                               engine::ComponentCast<engine::IPointerDownHandler>(comp.get())))
                handles = true;
    c.interactable = handles && blocks;
}

// A world control: its collider's bounds through the camera; interactable while the collider
// is enabled and a press handler listens; shown while on screen and, when it has sprites, one
// of them is drawn with some opacity (a bare collider is an invisible touch area over art).
void DescribeWorld(ControlInfo& c, SceneObject& o, engine::Collider2D& col) {
    std::vector<Vec2> pts;
    Vec2 centreWorld;
    // All four corners are projected, so a turned box gets the upright rectangle that encloses it.
    if (auto* box = dynamic_cast<engine::BoxCollider2D*>(&col)) {
        const auto wc = box->WorldCorners();
        centreWorld = (wc[0] + wc[1] + wc[2] + wc[3]) * 0.25f;
        for (const Vec2& p : wc) pts.push_back(WorldToWindowPixels(p));
    } else if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(&col)) {
        // SetBounds takes the minimum and maximum on each axis, so two opposite corners of the
        // square around the circle are enough.
        centreWorld = circle->worldCenter();
        const float r = circle->worldRadius();
        for (Vec2 d : {Vec2(-r, -r), Vec2(r, r)}) pts.push_back(WorldToWindowPixels(centreWorld + d));
    } else {
        // Other collider shapes are reduced to their offset point, which leaves bounds of zero
        // size but still a centre to press.
        const engine::Vec3 p = col.transform().TransformPoint(engine::Vec3(col.offset, 0));
        centreWorld = {p.x, p.y};
        pts.push_back(WorldToWindowPixels(centreWorld));
    }
    c.centreScreen = WorldToWindowPixels(centreWorld);
    SetBounds(c, pts);

    bool listens = false;
    for (const auto& comp : o.components())
        if (comp->isActiveAndEnabled() && engine::ComponentCast<engine::IPointerDownOnCollider>(comp.get())) listens = true;
    c.interactable = col.isActiveAndEnabled() && listens;

    const auto sprites = o.GetComponentsInChildren<engine::SpriteRenderer>();
    bool drawn = sprites.empty();
    for (engine::SpriteRenderer* s : sprites)
        if (s->isActiveAndEnabled() && s->color.w > 0.01f) drawn = true;
    c.visible = drawn && OnScreen(c.centreScreen);
}

}  // namespace

// The object in `c` must still be alive, as it is used without a test. Callers read an empty
// result as success, so the "nothing" cases return text too.
std::string CoveredBy(const ControlInfo& c) {
    SceneObject* self = c.object.get();
    const engine::RaycastHit hit = engine::EventSystem::Raycast(c.centreScreen);
    if (self->GetComponent<engine::RectTransform>()) {
        if (!hit) return "nothing (no user interface under its centre)";
        // The hit may land on another object, such as a caption inside a button, so the objects
        // that would handle the click and the press are compared with the control; either match
        // will do.
        SceneObject* click = engine::EventSystem::FindHandlerObject<engine::IPointerClickHandler>(hit.object);
        SceneObject* down = engine::EventSystem::FindHandlerObject<engine::IPointerDownHandler>(hit.object);
        if (click == self || down == self) return "";
        return Quoted(*hit.object);
    }
    // For a world control, a user interface hit at this point counts as cover, before colliders
    // are considered.
    if (hit) return Quoted(*hit.object);
    // As the event system picks a collider: the one nearest the camera under the point.
    const engine::Camera* cam = engine::Camera::main();
    // Without a camera this inverts the default view of WorldToWindowPixels: in a 1080 x 1920
    // area, x = 1080 gives (2 - 1) * 5 * 1080 / 1920 = 2.8125.
    Vec2 world;
    if (cam) {
        const engine::Vec3 p = cam->ScreenToWorldPoint(engine::Vec3(c.centreScreen, 0));
        world = {p.x, p.y};
    } else {
        world = {(c.centreScreen.x / ScreenW() * 2 - 1) * 5.0f * ScreenW() / ScreenH(),
                 (c.centreScreen.y / ScreenH() * 2 - 1) * 5.0f};
    }
    // The smallest z wins; on equal z the collider listed first stays.
    engine::Collider2D* best = nullptr;
    for (engine::Collider2D* col : engine::Physics2D::OverlapPointAll(world))
        if (!best || col->transform().position().z < best->transform().position().z) best = col;
    if (best && &best->gameObject() == self) return "";
    return best ? Quoted(best->gameObject()) : "nothing (no collider under its centre)";
}

Vec2 WorldToWindowPixels(Vec2 world) {
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vec3 s = cam->WorldToScreenPoint(engine::Vec3(world, 0));
        return {s.x, s.y};
    }
    // The default view: size 5, centred on the origin.
    const float aspect = ScreenW() / ScreenH();
    // Maps -5 to 5 vertically onto the full height, and the width by the aspect: at 1080 x 1920,
    // world (0, 5) becomes (540, 1920).
    return {(world.x / (5.0f * aspect) + 1.0f) * 0.5f * ScreenW(), (world.y / 5.0f + 1.0f) * 0.5f * ScreenH()};
}

// A RectTransform takes precedence over a collider when an object has both.
std::vector<ControlInfo> ListControls() {
    std::vector<ControlInfo> out;
    for (engine::BoundAction* b : engine::World::Get().FindObjectsOfType<engine::BoundAction>()) {
        SceneObject& o = b->gameObject();
        ControlInfo c;
        c.action = b->action;
        c.path = PathOf(o);
        c.object.Reset(&o);
        if (auto* rt = o.GetComponent<engine::RectTransform>())
            DescribeUi(c, o, *rt);
        else if (auto* col = o.GetComponent<engine::Collider2D>())
            DescribeWorld(c, o, *col);
        else {
            // Bound but with nothing to press: listed where it stands, never pressed.
            const engine::Vec3 p = o.transform().position();
            // `visible` and `interactable` keep their false defaults here, which also keeps
            // `reachable` false.
            c.centreScreen = WorldToWindowPixels({p.x, p.y});
            SetBounds(c, std::vector<Vec2>{c.centreScreen});
        }
        // Must come after the description, since CoveredBy needs the object and centre. The order
        // of the tests spares hidden or inactive controls the hit test.
        c.reachable = c.visible && c.interactable && CoveredBy(c).empty();
        out.push_back(std::move(c));
    }
    return out;
}

std::string ControlsJson(const std::vector<ControlInfo>& controls, const PageMapping* page) {
    auto round1 = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    // Reference pixels of the game's area to window pixels (the area's place in the window).
    const float kx = ScreenW() / 1080.0f, ky = ScreenH() / 1920.0f;
    // The offsets are in window pixels, so they are added after kx and ky and before the page
    // scale. With kx 0.5, ox 100, scale 0.5 and left 10, c.x = 200 lands at 10 + (100 + 100) * 0.5
    // = 110.
    const float ox = static_cast<float>(engine::Screen::offsetX()), oy = static_cast<float>(engine::Screen::offsetY());
    nlohmann::json arr = nlohmann::json::array();
    for (const ControlInfo& c : controls) {
        nlohmann::json j = {{"action", c.action},
                            {"path", c.path},
                            {"rect", {round1(c.x), round1(c.y), round1(c.width), round1(c.height)}},
                            {"interactable", c.interactable},
                            {"visible", c.visible},
                            {"reachable", c.reachable}};
        if (page)
            j["page"] = {round1(page->left + (ox + c.x * kx) * page->scale), round1(page->top + (oy + c.y * ky) * page->scale),
                         round1(c.width * kx * page->scale), round1(c.height * ky * page->scale)};
        arr.push_back(std::move(j));
    }
    return arr.dump(2) + "\n";
}

std::optional<Vec2> FindActionPoint(const std::string& action, std::string* why) {
    const std::vector<ControlInfo> all = ListControls();
    // Both pointers refer into `all`, which stays unchanged until the function returns.
    const ControlInfo* firstUsable = nullptr;
    const ControlInfo* firstBound = nullptr;
    std::string covered;
    for (const ControlInfo& c : all) {
        if (c.action != action) continue;
        if (!firstBound) firstBound = &c;
        if (!c.visible || !c.interactable) continue;
        if (!firstUsable) firstUsable = &c;
        // Asked again although `reachable` is known, because the failure message needs the name of
        // what is in the way.
        const std::string by = CoveredBy(c);
        if (by.empty()) return c.centreScreen;
        // Only the first obstacle is kept, so it belongs to the same control as firstUsable.
        if (covered.empty()) covered = by;
    }
    // The control that came closest to being pressed gives the reason: covered first, then hidden
    // or not interactable, then not bound at all. On success `why` is left untouched.
    if (why) {
        if (firstUsable)
            *why = std::string(1, '\'') + firstUsable->path + "' bound to " + action + " is covered: a press at its centre reaches " +
                   covered;
        else if (firstBound)
            *why = std::string(1, '\'') + firstBound->path + "' bound to " + action + " is " +
                   (!firstBound->visible ? "not visible" : "not interactable");
        else
            *why = "no control on screen is bound to " + action;
    }
    return std::nullopt;
}

}  // namespace tresselle::app
