#pragma once
// The salon's touch effects, each on a scene object with its particle emitter, moved to the
// finger:
//  - HairDrierParticle: the drier's stream of air, from its nozzle towards the head.
//  - PropsTapParticle: a sparkle following the finger while a drawing tool is in use.
//  - TouchParticle: a small effect at every touch (staying where the finger went down, or
//    following it).
// The first two follow the current tool through the tool controller's onToolChanged.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "game/input/game_play_input.h"
#include "game/tools/hair_controller.h"

namespace tresselle {

// Shared by the three: the tool subscription and the move to the finger.
class TouchFollower : public GamePlayInput {
public:
    engine::Transform* _transform = nullptr;
    engine::Camera* mainCamera = nullptr;
    bool isThisToolSelected = false;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Which tools this effect belongs to; tools it does not follow never change the flag.
    virtual bool IsMyTool(HairController::Tool) const { return false; }
    virtual bool FollowsTools() const { return false; }
    // An effect of a tool drawn in the hand comes from its working end, not from the fingertip.
    virtual bool AtToolPoint() const { return false; }
    // Places the object at the finger (or the tool's point, z = 0); returns the finger's screen
    // position (z = 0).
    engine::Vec3 MoveToFinger();
    engine::Vec3 FingerWorld() const;

private:
    engine::Ref<HairController> source_;
    engine::ListenerId listener_ = 0;
};

class HairDrierParticle : public TouchFollower {
public:
    engine::ParticleEmitter* smokeParticle = nullptr;
    engine::Vec3 touchPos{0, 0, 0};
    float drierPrevAngle = 0.0f;

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    bool IsMyTool(HairController::Tool t) const override { return t == HairController::Tool::HairDrier; }
    bool FollowsTools() const override { return true; }
    bool AtToolPoint() const override { return true; }
};

class PropsTapParticle : public TouchFollower {
public:
    engine::ParticleEmitter* propsParticle = nullptr;

    // The six tools that draw over the hair.
    static bool IsDrawingTool(HairController::Tool t);

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    bool IsMyTool(HairController::Tool t) const override { return IsDrawingTool(t); }
    bool FollowsTools() const override { return true; }
    bool AtToolPoint() const override { return true; }
};

class TouchParticle : public TouchFollower {
public:
    engine::ParticleEmitter* touchparticle = nullptr;
    engine::Vec3 touchPos{0, 0, 0};
    // Stays where the finger first touched instead of following it.
    bool isTapParticle = false;

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
};

// DrawingTool: the marker of the six drawing tools. While one of them is the current tool it
// logs each press and release and, when a stroke ends, parks itself off the stage.
class DrawingTool : public GamePlayInput {
public:
    bool isThisToolSelected = false;

    void Instance_onToolChanged(HairController::Tool tool);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<HairController> source_;
    engine::ListenerId listener_ = 0;
};

}  // namespace tresselle
