/*
 * Plays particle effects at the finger and moves a marker off the stage when a drawing stroke
 * ends. The effects share one base: it looks up the transform and camera on waking, subscribes to
 * tool changes at start if the effect depends on a tool, and turns the pointer into a world
 * position. A press starts an emitter, a hold moves it, and a release stops it. The marker works
 * apart from that base, polling the mouse and the current tool every frame.
 */
#include "game/tools/tool_effects.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"

namespace tresselle {

using Tool = HairController::Tool;
using engine::Vec3;

void TouchFollower::Awake() {
    _transform = &transform();
    mainCamera = engine::Camera::main();
}

void TouchFollower::Start() {
    if (!FollowsTools()) return;
    // Without a controller at this point nothing is subscribed, and the flag stays false.
    if (HairController* hc = HairController::instance) {
        source_ = hc;
        listener_ = hc->onToolChanged.Subscribe([this](Tool t) { isThisToolSelected = IsMyTool(t); });
        // The current tool is read here as well, so a tool picked before this subscription also
        // counts.
        isThisToolSelected = IsMyTool(hc->currentTool());
    }
}

void TouchFollower::OnDestroy() {
    // The controller may be destroyed first, so the reference is tested before it is used.
    if (HairController* hc = source_.get()) hc->onToolChanged.Unsubscribe(listener_);
}

Vec3 TouchFollower::FingerWorld() const {
    const engine::Vec2 p = engine::Input::mousePosition();
    // Without a camera the screen coordinates are used unchanged as world coordinates.
    const Vec3 w = mainCamera ? mainCamera->ScreenToWorldPoint(Vec3(p, 0.0f)) : Vec3(p, 0.0f);
    HairController* hc = HairController::instance;
    return AtToolPoint() && hc ? w + hc->HeldOffset() : w;
}

Vec3 TouchFollower::MoveToFinger() {
    const engine::Vec2 p = engine::Input::mousePosition();
    const Vec3 w = FingerWorld();
    _transform->SetPosition(Vec3(w.x, w.y, 0.0f));
    // The object is placed in world units but the result is in screen units, so a stored touchPos
    // can't be compared with FingerWorld.
    return Vec3(p, 0.0f);
}

// ---- Drier air ------------------------------------------------------------------------

void HairDrierParticle::Awake() {
    TouchFollower::Awake();
    if (!smokeParticle) smokeParticle = GetComponent<engine::ParticleEmitter>();
}

void HairDrierParticle::OnMouseLeftClickDownInUpdate() {
    if (engine::EventSystem::IsPointerOverGameObject(leftPointerId) || !isThisToolSelected) return;
    const Vec3 w = FingerWorld();
    // The limits are exclusive and test the tool's point, held offset included: a point at y 4.8
    // starts no air. Only the press is tested, so a running stream may be carried outside the box.
    if (w.y < 4.8f && w.y > -0.5f && -4.0f < w.x && w.x < 4.0f) {
        if (smokeParticle) smokeParticle->Play();
        touchPos = MoveToFinger();
    }
}

void HairDrierParticle::OnMouseLeftClickHoldInUpdate() {
    if (!isThisToolSelected) return;
    const Vec3 w = FingerWorld();
    // From the nozzle towards the middle of the head at (0, 2.5).
    const float angle = std::atan2(2.5f - w.y, 0.0f - w.x) * 57.2957764f;
    // A finger held still gives the same angle, and the rotation is not written again. For a
    // nozzle at (2, 0.5) the differences are (-2, 2), giving 135 degrees, up and to the left.
    if (angle != drierPrevAngle) {
        // The stream leaves along the emitter's x axis, so it is turned about the depth axis: a
        // turn about x would leave an x-pointing stream blowing to the right wherever she holds it.
        _transform->SetLocalEulerAngles(Vec3(0.0f, 0.0f, angle));
        drierPrevAngle = angle;
    }
    touchPos = MoveToFinger();
}

void HairDrierParticle::OnMouseLeftClickUpInUpdate() {
    // The tool is not checked, so the air also stops when the tool changed during the stroke.
    if (smokeParticle && smokeParticle->IsPlaying()) smokeParticle->Stop();
}

// ---- Drawing-tool sparkle ---------------------------------------------------------------

bool PropsTapParticle::IsDrawingTool(Tool t) {
    return t == Tool::HairGenerator || t == Tool::HairStraightner || t == Tool::HairCurler ||
           t == Tool::ExtraHairCurler || t == Tool::BraidHair || t == Tool::HairColor;
}

void PropsTapParticle::Awake() {
    TouchFollower::Awake();
    if (!propsParticle) propsParticle = GetComponent<engine::ParticleEmitter>();
}

void PropsTapParticle::OnMouseLeftClickDownInUpdate() {
    if (isThisToolSelected && propsParticle) propsParticle->Play();
}

void PropsTapParticle::OnMouseLeftClickHoldInUpdate() {
    if (isThisToolSelected) MoveToFinger();
}

void PropsTapParticle::OnMouseLeftClickUpInUpdate() {
    if (propsParticle && propsParticle->IsPlaying()) propsParticle->Stop();
}

// ---- Touch effect -----------------------------------------------------------------------

void TouchParticle::Awake() {
    TouchFollower::Awake();
    if (!touchparticle) touchparticle = GetComponent<engine::ParticleEmitter>();
}

void TouchParticle::OnMouseLeftClickDownInUpdate() {
    if (touchparticle) touchparticle->Play();
    touchPos = MoveToFinger();
}

void TouchParticle::OnMouseLeftClickHoldInUpdate() {
    // A tap effect keeps the position it got on the press.
    if (!isTapParticle) touchPos = MoveToFinger();
}

void TouchParticle::OnMouseLeftClickUpInUpdate() {
    if (touchparticle) touchparticle->Stop();
}

// ---- Drawing marker ---------------------------------------------------------------------

void DrawingTool::Start() {
    if (HairController* hc = HairController::instance) {
        source_ = hc;
        listener_ = hc->onToolChanged.Subscribe([this](Tool t) { Instance_onToolChanged(t); });
    }
}

void DrawingTool::OnDestroy() {
    if (HairController* hc = source_.get()) hc->onToolChanged.Unsubscribe(listener_);
}

void DrawingTool::Instance_onToolChanged(Tool tool) { isThisToolSelected = PropsTapParticle::IsDrawingTool(tool); }

void DrawingTool::Update() {
    HairController* hc = HairController::instance;
    // The tool is asked for each frame, so this does not depend on having received a change event.
    if (!hc || !PropsTapParticle::IsDrawingTool(hc->currentTool())) return;
    const std::string name(HairController::ToolName(hc->currentTool()));
    if (engine::Input::GetMouseButtonDown(0)) engine::Log::Error("mouse down : " + name);
    if (engine::Input::GetMouseButtonUp(0)) {
        engine::Log::Error("mouse up : " + name);
        transform().SetPosition(Vec3(10.0f, 10.0f, 1.0f));
    }
}

}  // namespace tresselle
