#pragma once
// ToolInHand: the picked tool drawn in the child's hand. While her finger is down in the salon
// the tool's prop follows it, with its working end (the scissors' blades, the comb's teeth, the
// drier's nozzle, a brush's tip) at the point where the tool works, held above the fingertip
// so the finger never hides it (HairController::handOffset). The scissors snip open and shut
// while they move, the drier turns its nozzle to her head, the colour brush carries the hair
// colour. The prop leaves when the finger lifts or the tool is put down. A press that lands on
// the tool bar or a list shows nothing.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/input/game_play_input.h"
#include "game/tools/hair_controller.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace tresselle {

class ToolInHand : public GamePlayInput {
public:
    struct Prop {
        HairController::Tool tool = HairController::Tool::None;
        // Its origin is the tool's working point; hidden while not in the hand.
        engine::SceneObject* object = nullptr;
        // Turned so that its x axis points at the head (the drier's nozzle).
        bool aimsAtHead = false;
    };

    // Set by the scene builder.
    std::vector<Prop> props;
    // The scissors' blades, turned about their screw in opposite ways to open.
    engine::Transform* bladeA = nullptr;
    engine::Transform* bladeB = nullptr;
    // The colour brush's bristles, tinted with the hair colour; the eye-shadow and blush brushes'
    // tips, tinted with the colour she wears (or the first of the list before any is chosen).
    engine::SpriteRenderer* colourTip = nullptr;
    engine::SpriteRenderer* eyeShadowTip = nullptr;
    engine::SpriteRenderer* blushTip = nullptr;
    // What the drier aims at: the middle of her head.
    engine::Vec2 headPoint{0.0f, 2.5f};
    // The scissors open this far (degrees per blade) and snip this often while they move.
    float openAngle = 14.0f;
    float snipsPerSecond = 4.0f;

    // The prop in the hand now, or null.
    engine::SceneObject* shown() const;
    // How far each blade is turned open now, in degrees.
    float bladeAngle() const { return bladeAngle_; }

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    const Prop* PropFor(HairController::Tool tool) const;
    void Show(const Prop* prop);
    void Place(bool pressFrame);
    void SetBlades(float degrees);
    void TintMakeUpTip();

    engine::Ref<HairController> source_;
    engine::ListenerId listener_ = 0;
    const Prop* current_ = nullptr;
    engine::Vec2 lastPoint_{0.0f, 0.0f};
    double snipPhase_ = 0.0;
    float bladeAngle_ = 0.0f;
};

}  // namespace tresselle
