#pragma once
// Shower: the draggable shower head. Taking it makes the shower the current tool and publishes
// its transform as HairController::Shower; while held it follows the finger sideways (and up and
// down only near the top of the screen), and on release it glides back home and the tool
// returns to None.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/input/game_play_input.h"

namespace engine {
class Transform;
}

namespace tresselle {

class AudioPlayer;

class Shower : public GamePlayInput {
public:
    // The tag of the collider a press must hit to take the shower head.
    static constexpr const char* kTag = "Shower";
    // Above this world Y the head also follows the finger vertically.
    static constexpr float kFollowHeight = 4.3f;
    // Seconds the head takes to glide home after release.
    static constexpr float kReturnTime = 1.0f;

    // Home position in world space, taken at the first press that is not ignored.
    engine::Vec3 initPos{0.0f, 0.0f, 0.0f};
    bool isShowerTouch = false;
    engine::Ref<engine::ParticleEmitter> waterDropParticle;
    engine::Ref<engine::ParticleEmitter> showerSmokeParticle;
    // The drier's air effect; may be empty.
    engine::Ref<engine::ParticleEmitter> hairdrierParticle;
    // Set on the scene object; nothing reads it.
    Shower* showerMainUI = nullptr;
    // The page-swipe area's isSwipeEnable flag, reached through these two calls; empty while no
    // swipe area is wired up, in which case the drag and the return leave paging alone.
    std::function<bool()> swipeHandlerIsSwipeEnable;
    std::function<void(bool)> swipeHandlerSetSwipeEnable;
    // The visible shower assembly, and the marker whose world Y is its height.
    engine::Transform* showerMain = nullptr;
    engine::Transform* showerPosition = nullptr;
    // Called when a drag starts, while the previous tool is still current; may be empty.
    std::function<void()> showerSelected;
    // The looping shower sound while it plays.
    engine::Ref<AudioPlayer> showerSound;
    // Last finger position in world space.
    engine::Vec3 _mousePos{0.0f, 0.0f, 0.0f};
    engine::Transform* _transform = nullptr;
    engine::Camera* mainCamera = nullptr;
    bool isFirstClick = true;
    // True while the item pager animates a page change.
    bool isPageAnimating = false;

    // Subscribed to the item pager's animating event by whoever wires the pager up.
    void OnPageAnimating(bool val) { isPageAnimating = val; }

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Vec3 PointerWorld() const;
    bool SwipeEnabled() const { return swipeHandlerIsSwipeEnable && swipeHandlerIsSwipeEnable(); }
    void SetSwipeEnabled(bool on) {
        if (swipeHandlerSetSwipeEnable) swipeHandlerSetSwipeEnable(on);
    }
};

}  // namespace tresselle
