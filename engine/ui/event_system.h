#pragma once
// The user-interface event system: the primary pointer against the canvases, once per frame at
// the UI-events step (before Update).
//
//  - Press: the topmost raycast target under the pointer is found (canvases from the highest
//    sorting order down, graphics from the last drawn up); pointer-down goes to the nearest
//    object from the target upwards that handles it, and that object (or, if none handles
//    pointer-down, the nearest click handler) becomes the pressed object. The nearest drag
//    handler is remembered as the drag candidate. A press that finds no user interface reaches
//    the 2D collider under it instead: every IPointerDownOnCollider component on the collider's
//    object gets OnMouseDown().
//  - Hold: once the pointer has moved more than the drag threshold from where it went down, the
//    drag candidate gets begin-drag and then drag on every frame the pointer moves. A drag that
//    belongs to another object than the pressed one (a list dragged by a finger that went down
//    on one of its buttons) takes the press away: the pressed object gets pointer-up at once and
//    no click follows.
//  - Release: the last drag move, pointer-up to the pressed object, click when the object under
//    the pointer at release has the same click handler as the pressed one, then end-drag.
//
// Handlers are components; a handler that is disabled, inactive or destroyed is skipped, and
// one that dies between the press and the release simply gets nothing more.
//
// IsPointerOverGameObject answers for the current pointer position from the canvases as they
// stand, computed at most once per frame and position, so many callers in one frame are cheap.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};       // screen pixels, bottom-left origin
    Vec2 delta{0, 0};          // since the previous event of this press
    Vec2 pressPosition{0, 0};  // where the press began
    Ref<SceneObject> pointerEnter;  // the raycast target under the pointer (may be empty)
    Ref<SceneObject> pointerPress;  // the object that took the press
    Ref<SceneObject> pointerDrag;   // the object being dragged
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler();
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler();
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler();
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Called on the drag candidate at the press, before any drag (a list stops coasting here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler();
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler();
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler();
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler();
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A press on a 2D collider of this component's object, when the press is not over the UI.
class IPointerDownOnCollider {
public:
    virtual ~IPointerDownOnCollider();
    virtual void OnMouseDown() = 0;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    explicit operator bool() const { return graphic != nullptr; }
};

class EventSystem {
public:
    // Whether the pointer is over a raycast target of a canvas. The pointer id is accepted for
    // the callers' sake; there is one primary pointer.
    static bool IsPointerOverGameObject(int pointerId = -1);

    // The topmost raycast target at a screen pixel (bottom-left origin); empty when none.
    static RaycastHit Raycast(Vec2 screen);
    // Every raycast target at the pixel, topmost first.
    static std::vector<RaycastHit> RaycastAll(Vec2 screen);

    // The object that took the current press, and whether a drag is under way.
    static SceneObject* pressedObject();
    static bool dragging();

    // Distance the pointer must travel before a press becomes a drag, in reference-canvas pixels
    // (scaled to the screen's height), generous so that a child's wobbly tap stays a tap.
    static float dragThresholdReference();
    static void SetDragThresholdReference(float pixels);

    // The frame step (installed as the UI-events hook; exposed for tools that drive frames
    // without it).
    static void Process();
    // Forgets the press in progress without sending anything.
    static void Reset();

    // Finds the nearest component from `start` upwards that is active, enabled and a T.
    template <class T>
    static Component* FindHandler(SceneObject* start);
    template <class T>
    static SceneObject* FindHandlerObject(SceneObject* start) {
        Component* c = FindHandler<T>(start);
        return c ? &c->gameObject() : nullptr;
    }
    // Calls fn(T&) on every active, enabled T on the object; returns whether any was found.
    template <class T, class Fn>
    static bool Execute(SceneObject* object, Fn&& fn);
};

}  // namespace engine

#include "engine/core/scene_object.h"

template <class T>
engine::Component* engine::EventSystem::FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && ComponentCast<T>(c.get())) return c.get();
    }
    return nullptr;
}

template <class T, class Fn>
bool engine::EventSystem::Execute(SceneObject* object, Fn&& fn) {
    if (!object || !object->activeInHierarchy()) return false;
    // Walk a snapshot: a handler may add or remove components of its own object.
    std::vector<Ref<Component>> snapshot;
    for (const auto& c : object->components())
        if (ComponentCast<T>(c.get())) snapshot.emplace_back(c.get());
    bool any = false;
    for (auto& r : snapshot) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        any = true;
        fn(*ComponentCast<T>(c));
    }
    return any;
}
