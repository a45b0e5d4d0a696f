/*
 * Lets the finger pick up the shower head, drag it and release it. A press that hits the head
 * makes the shower the current tool and starts water, steam and sound; FixedUpdate then moves the
 * head while isShowerTouch is set. Release undoes this and glides the head home, and page swiping
 * returns only when the glide ends.
 */
#include "game/tools/shower.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_player.h"
#include "game/core/game_manager.h"
#include "game/tools/hair_controller.h"

namespace tresselle {

void Shower::Awake() {
    _transform = &transform();
}

void Shower::Start() {
    _transform = &transform();
    mainCamera = engine::Camera::main();
    if (engine::Transform* main = showerMain) {
        if (const engine::Transform* marker = showerPosition) {
            // Only the height comes from the marker; x and z stay.
            engine::Vec3 p = main->position();
            p.y = marker->position().y;
            main->SetPosition(p);
        }
    }
}

void Shower::OnDestroy() {
    // The strands and bubbles read the controller's shower field; never leave it dangling.
    HairController* hc = HairController::instance;
    if (hc && hc->Shower == &transform()) hc->Shower = nullptr;
}

engine::Vec3 Shower::PointerWorld() const {
    engine::Camera* cam = mainCamera ? mainCamera : engine::Camera::main();
    if (!cam) return engine::Vec3(0.0f);
    const engine::Vec3 w = cam->ScreenToWorldPoint(engine::Vec3(engine::Input::mousePosition(), 0.0f));
    return engine::Vec3(w.x, w.y, 0.0f);
}

void Shower::OnMouseLeftClickDownInUpdate() {
    if (isPageAnimating) return;
    // The home position is taken once, on the first press even if it misses the head, so grabbing
    // the head on its way back cannot store a midway point as home.
    if (isFirstClick) {
        isFirstClick = false;
        initPos = _transform->position();
    }
    _mousePos = PointerWorld();
    // A ray of zero length tests just the point under the finger.
    const engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(engine::Vec2(_mousePos.x, _mousePos.y), engine::Vec2(0.0f, 0.0f));
    if (!hit || hit.collider->tag() != kTag) return;

    // Ends a return glide still running, which would otherwise pull the head against the finger.
    engine::Tweens::Kill(_transform);
    HairController* hc = HairController::instance;
    if (hc) {
        if (AudioPlayer* loop = hc->audioSource.get()) {
            // Only silences the previous tool's loop; the player stays with the controller, whose
            // StopAudio returns it to the pool.
            if (engine::AudioSource* src = loop->audioSource()) src->Stop();
        }
    }
    if (engine::ParticleEmitter* drops = waterDropParticle.get()) drops->Play();
    isShowerTouch = true;
    if (showerSelected) showerSelected();
    if (hc) {
        hc->SetCurrentTool(HairController::Tool::Shower);
        hc->Shower = _transform;
    }
    if (engine::ParticleEmitter* steam = showerSmokeParticle.get()) steam->Play();
    if (engine::ParticleEmitter* air = hairdrierParticle.get()) air->Stop();
    if (AudioManager::Instance)
        showerSound = AudioManager::Instance->Play(SoundData::EAudio::Shower, 1.0f, true,
                                                   AudioManager::AudioType::Sound);
}

void Shower::FixedUpdate() {
    if (!isShowerTouch) return;
    _mousePos = PointerWorld();
    const engine::Vec3 here = _transform->position();
    // At or below kFollowHeight the head still follows sideways but keeps its present height.
    const float y = _mousePos.y > kFollowHeight ? _mousePos.y : here.y;
    _transform->SetPosition(engine::Vec3(_mousePos.x, y, 1.0f));
    // Checked first so that the page buttons are switched off once per drag, not on every physics
    // step.
    if (SwipeEnabled()) {
        GameManager* gm = GameManager::instance;
        if (gm && gm->OnPageButtonEnable) gm->OnPageButtonEnable(false);
        SetSwipeEnabled(false);
    }
}

void Shower::OnMouseLeftClickUpInUpdate() {
    if (!isShowerTouch) return;
    // Back to no tool, which also clears the rinse flag on the placed bubbles.
    if (HairController* hc = HairController::instance) hc->SetCurrentTool(HairController::Tool::None);
    if (engine::ParticleEmitter* drops = waterDropParticle.get()) drops->Stop();
    engine::Tweens::Move(*_transform, engine::Vec3(initPos.x, initPos.y, 0.0f), kReturnTime).OnComplete([this] {
        GameManager* gm = GameManager::instance;
        if (gm && gm->OnPageButtonEnable) gm->OnPageButtonEnable(true);
        SetSwipeEnabled(true);
    });
    // Stops FixedUpdate from following the finger, which would override the glide.
    isShowerTouch = false;
    if (engine::ParticleEmitter* steam = showerSmokeParticle.get()) steam->Stop();
    if (AudioPlayer* sound = showerSound.get()) {
        if (AudioManager::Instance) AudioManager::Instance->AddToPool(sound);
    }
    showerSound = nullptr;
}

}  // namespace tresselle
