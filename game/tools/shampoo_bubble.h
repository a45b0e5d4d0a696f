#pragma once
// ShampooBubble: one foam bubble on a strand. While the shower is the current tool, every
// frame the finger is down a bubble under the water (within 0.3 of the shower head's world X)
// leaves its strand and goes back to the tool controller's pool.
#include "engine/core/math.h"
#include "game/input/game_play_input.h"
#include "game/tools/hair_controller.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace tresselle {

class Hair;

class ShampooBubble : public GamePlayInput {
public:
    // Half-width, in world X, of the band under the shower head that rinses bubbles (exclusive).
    static constexpr float kRinseHalfWidth = 0.3f;
    // Radius within which a touch counts as covered by this bubble (inclusive).
    static constexpr float kCoverRadius = 0.2f;

    // The bubble picture; set on the template.
    engine::SpriteRenderer* _renderer = nullptr;
    // Own transform, taken in Awake.
    engine::Transform* _transform = nullptr;
    // True exactly while the shower is the current tool.
    bool isThisToolSelected = false;
    // The strand that carries the bubble.
    Hair* parentHair = nullptr;

    void UpdateParentHair(Hair* hair) { parentHair = hair; }

    // Whether target (a world point) lies within 0.2 of the bubble in the x-y plane.
    bool IsWithinBoundingBox(engine::Vec3 target) const;
    // The tool controller applies this to every placed bubble on each tool change.
    void Instance_onToolChanged(HairController::Tool tool);
    // Back to the tool controller's pool.
    void DestroyObject();

    // The rinse step.
    void OnMouseLeftClickHoldInUpdate() override;

protected:
    void Awake() override;
};

}  // namespace tresselle
