#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

IPointerDownHandler::~IPointerDownHandler() = default;
IPointerUpHandler::~IPointerUpHandler() = default;
IPointerClickHandler::~IPointerClickHandler() = default;
IInitializePotentialDragHandler::~IInitializePotentialDragHandler() = default;
IBeginDragHandler::~IBeginDragHandler() = default;
IDragHandler::~IDragHandler() = default;
IEndDragHandler::~IEndDragHandler() = default;
IPointerDownOnCollider::~IPointerDownOnCollider() = default;

namespace {
struct State {
    bool tracking = false;  // a press that began while we were watching
    PointerEventData data;
    float dragThresholdReference = 24.0f;
    // IsPointerOverGameObject memo: valid for one layout of the canvases and one position.
    std::uint64_t overLayout = ~std::uint64_t{0};
    Vec2 overPos{-1e9f, -1e9f};
    bool over = false;
};
State& S() {
    static State s;
    return s;
}

// The event system lives as long as the program: its hook is installed when this file is
// linked in (every handler interface's key function is here), so every frame of every scene,
// test or tool gets user-interface events without a scene object to carry them.
struct Installer {
    Installer() { World::Get().AddHook(World::Phase::UIEvents, [] { EventSystem::Process(); }); }
};
const Installer installer;

void SendCollider(Vec2 screen);

void Press(Vec2 pos) {
    State& s = S();
    PointerEventData& d = s.data;
    d = PointerEventData{};
    d.position = d.pressPosition = pos;
    d.eligibleForClick = true;
    s.tracking = true;
    const RaycastHit hit = EventSystem::Raycast(pos);
    d.pointerEnter.Reset(hit.object);
    if (!hit) {
        SendCollider(pos);
        return;
    }
    SceneObject* down = EventSystem::FindHandlerObject<IPointerDownHandler>(hit.object);
    if (down) EventSystem::Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    SceneObject* press = down ? down : EventSystem::FindHandlerObject<IPointerClickHandler>(hit.object);
    d.pointerPress.Reset(press);
    // The hit object may have gone in the down handler; search from what is left of it.
    SceneObject* from = d.pointerEnter.get();
    SceneObject* drag = from ? EventSystem::FindHandlerObject<IDragHandler>(from) : nullptr;
    d.pointerDrag.Reset(drag);
    if (drag)
        EventSystem::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(d);
        });
}

void Move(Vec2 pos) {
    State& s = S();
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerEnter.Reset(EventSystem::Raycast(pos).object);
    SceneObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        const float threshold = s.dragThresholdReference * static_cast<float>(Screen::height()) / 1920.0f;
        if (glm::length(pos - d.pressPosition) < threshold) return;
        d.dragging = true;
        EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A list dragged by a finger that went down on one of its buttons: the button lets go.
        SceneObject* press = d.pointerPress.get();
        if (press && press != drag) {
            EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress.Reset();
        }
        d.eligibleForClick = d.pointerPress.get() != nullptr;
    }
    if ((drag = d.pointerDrag.get()) && (d.delta.x != 0 || d.delta.y != 0))
        EventSystem::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(Vec2 pos) {
    State& s = S();
    PointerEventData& d = s.data;
    Move(pos);
    if (SceneObject* press = d.pointerPress.get()) {
        EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        SceneObject* under = d.pointerEnter.get();
        SceneObject* click = under ? EventSystem::FindHandlerObject<IPointerClickHandler>(under) : nullptr;
        if (d.eligibleForClick && click && click == d.pointerPress.get())
            EventSystem::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (SceneObject* drag = d.pointerDrag.get(); drag && d.dragging)
        EventSystem::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    s.tracking = false;
}

}  // namespace

void EventSystem::Process() {
    State& s = S();
    // Walks a copy of the list (its storage kept between frames).
    static std::vector<Canvas*> canvases;
    canvases.assign(Canvas::All().begin(), Canvas::All().end());
    for (Canvas* c : canvases) c->Rebuild();
    const Vec2 pos = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        Press(pos);
    } else if (s.tracking && Input::GetMouseButtonUp(0)) {
        Release(pos);
    } else if (s.tracking && Input::GetMouseButton(0)) {
        Move(pos);
    } else if (s.tracking && !Input::GetMouseButton(0)) {
        // The release happened while we were not looking (input reset); drop the press.
        Reset();
    }
}

void EventSystem::Reset() {
    State& s = S();
    s.tracking = false;
    s.data = PointerEventData{};
    s.overLayout = ~std::uint64_t{0};
}

SceneObject* EventSystem::pressedObject() { return S().data.pointerPress.get(); }
bool EventSystem::dragging() { return S().data.dragging; }
float EventSystem::dragThresholdReference() { return S().dragThresholdReference; }
void EventSystem::SetDragThresholdReference(float px) { S().dragThresholdReference = px; }

namespace {
// Canvases from the top down, graphics from the last drawn up; stops at the first hit unless
// every hit is wanted.
void Search(Vec2 screen, bool all, std::vector<RaycastHit>& out) {
    RectTransform::CacheScope rects;  // hit tests read the rectangles, and change none
    const float topY = static_cast<float>(Screen::height()) - screen.y;
    for (Canvas* canvas : Canvas::TopmostFirst()) {
        const Vec2 cp = canvas->ScreenToCanvas(screen);
        const auto& entries = canvas->entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            Graphic* g = it->graphic.get();
            if (!g || !g->raycastTarget || !it->blocksRaycasts || !g->isActiveAndEnabled()) continue;
            if (it->clip) {
                const ClipRect& c = *it->clip;
                if (screen.x < c.x || screen.x > c.x + c.w || topY < c.y || topY > c.y + c.h) continue;
            }
            if (std::abs(glm::determinant(it->hitMatrix)) < 1e-12f) continue;
            const Vec4 local = glm::inverse(it->hitMatrix) * Vec4(cp, 0, 1);
            if (!g->HitTest({local.x, local.y})) continue;
            out.push_back({g, &g->gameObject()});
            if (!all) return;
        }
    }
}
}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<RaycastHit> out;
    Search(screen, true, out);
    return out;
}

RaycastHit EventSystem::Raycast(Vec2 screen) {
    std::vector<RaycastHit> out;
    Search(screen, false, out);
    return out.empty() ? RaycastHit{} : out.front();
}

bool EventSystem::IsPointerOverGameObject(int /*pointerId*/) {
    State& s = S();
    const Vec2 pos = Input::mousePosition();
    if (s.overLayout != Canvas::layoutGeneration() || s.overPos != pos) {
        s.over = static_cast<bool>(Raycast(pos));
        s.overLayout = Canvas::layoutGeneration();
        s.overPos = pos;
    }
    return s.over;
}

namespace {
void SendCollider(Vec2 screen) {
    // The world point under the pointer: through the main camera, or the default view (size 5,
    // centred on the origin) that everything else assumes when there is none.
    Vec2 world;
    if (const Camera* cam = Camera::main()) {
        const Vec3 p = cam->ScreenToWorldPoint(Vec3(screen, 0));
        world = {p.x, p.y};
    } else {
        const float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
        world = {(screen.x / w * 2 - 1) * 5.0f * w / h, (screen.y / h * 2 - 1) * 5.0f};
    }
    // The collider nearest the camera (smallest z) is the one pressed; on a tie the one enabled
    // first, as the physics queries order them.
    Collider2D* best = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll(world))
        if (!best || c->transform().position().z < best->transform().position().z) best = c;
    if (!best) return;
    EventSystem::Execute<IPointerDownOnCollider>(&best->gameObject(), [](IPointerDownOnCollider& h) { h.OnMouseDown(); });
}
}  // namespace

}  // namespace engine
