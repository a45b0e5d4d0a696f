/*
 * Shows the picture of the current tool at its working point while the finger is down. A press
 * chooses the prop and places it, each hold frame places it again, and a release or any tool
 * change hides it. Placing also turns props that aim at the head, opens and shuts the scissors
 * while they move, and colours the tips of the colouring tools. The shown prop is kept as a
 * pointer into the prop list, so that list must not be rearranged while one is shown.
 */
#include "game/tools/tool_in_hand.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "game/character/character_controller.h"
#include "game/core/character_data.h"
#include "game/core/character_data_holder.h"
#include "game/core/game_manager.h"

namespace tresselle {

using Tool = HairController::Tool;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kDegreesPerRadian = 57.2957764f;
constexpr double kTwoPi = 6.283185307179586;
// Below this many world units a frame, the scissors are held still rather than cutting.
constexpr float kStill = 0.004f;
}  // namespace

void ToolInHand::Awake() {
    // Every prop starts hidden, so the first press finds an empty hand.
    for (const Prop& p : props)
        if (p.object) p.object->SetActive(false);
    SetBlades(openAngle);
}

void ToolInHand::Start() {
    if (HairController* hc = HairController::instance) {
        source_ = hc;
        // Putting the tool down (or picking another) takes the prop out of the hand.
        listener_ = hc->onToolChanged.Subscribe([this](Tool) { Show(nullptr); });
    }
}

void ToolInHand::OnDestroy() {
    if (HairController* hc = source_.get()) hc->onToolChanged.Unsubscribe(listener_);
}

engine::SceneObject* ToolInHand::shown() const { return current_ ? current_->object : nullptr; }

// The first entry with both the tool and an object wins. Entries without an object are skipped,
// which lets Show activate its prop without testing the object.
const ToolInHand::Prop* ToolInHand::PropFor(Tool tool) const {
    for (const Prop& p : props)
        if (p.tool == tool && p.object) return &p;
    return nullptr;
}

void ToolInHand::Show(const Prop* prop) {
    if (current_ == prop) return;
    if (current_ && current_->object) current_->object->SetActive(false);
    current_ = prop;
    if (current_) current_->object->SetActive(true);
}

void ToolInHand::OnMouseLeftClickDownInUpdate() {
    HairController* hc = HairController::instance;
    // Over the tool bar or a list the finger is choosing, not styling.
    if (!hc || engine::EventSystem::IsPointerOverGameObject(leftPointerId)) return;
    // A tool without a prop gives null here, which leaves the hand empty for the stroke.
    Show(PropFor(hc->currentTool()));
    if (current_) Place(true);
}

void ToolInHand::OnMouseLeftClickHoldInUpdate() {
    // A stroke that began over the interface has no prop, and sliding onto the hair does not bring
    // one up.
    if (current_) Place(false);
}

void ToolInHand::OnMouseLeftClickUpInUpdate() { Show(nullptr); }

void ToolInHand::Place(bool pressFrame) {
    HairController* hc = HairController::instance;
    if (!hc) return;
    const Vec3 at = hc->ToolPoint();
    engine::Transform& t = current_->object->transform();
    t.SetPosition(Vec3(at.x, at.y, 0.0f));
    if (current_->aimsAtHead) {
        // With the head point two units left of and two above the tool, this is (-2, 2): the angle
        // is 135 degrees and the y scale becomes -1.
        const Vec2 to = headPoint - Vec2(at);
        const float angle = std::atan2(to.y, to.x) * kDegreesPerRadian;
        t.SetLocalEulerAngles(Vec3(0.0f, 0.0f, angle));
        // Pointing left it would hang upside down: mirrored, its handle stays below.
        t.SetLocalScale(Vec3(1.0f, to.x < 0.0f ? -1.0f : 1.0f, 1.0f));
    }
    if (current_->tool == Tool::Scissor) {
        // On the press frame lastPoint_ still belongs to the previous stroke, so the jump from
        // there must not count as cutting.
        const bool moving = !pressFrame && glm::distance(Vec2(at), lastPoint_) > kStill;
        if (moving) {
            // The phase counts whole snips. With an open angle of 20, phase 0 gives 20 degrees,
            // 0.25 gives 10 and 0.5 gives 0, fully shut.
            snipPhase_ += engine::Time::deltaTime() * snipsPerSecond;
            // Open, shut, open: a full snip each cycle.
            SetBlades(openAngle * static_cast<float>(0.5 + 0.5 * std::cos(kTwoPi * snipPhase_)));
        } else {
            // Resetting the phase makes the next cut start from open blades.
            snipPhase_ = 0.0;
            SetBlades(openAngle);
        }
    }
    if (current_->tool == Tool::HairColor && colourTip) colourTip->color = hc->selectedColor;
    if (current_->tool == Tool::EyeShadow || current_->tool == Tool::RoseMakeUp) TintMakeUpTip();
    lastPoint_ = Vec2(at);
}

void ToolInHand::TintMakeUpTip() {
    GameManager* gm = GameManager::instance;
    const CharacterController* c = gm && gm->characterController ? gm->characterController.get() : nullptr;
    // The conditional yields a temporary shared pointer whose life the reference extends, so the
    // holder stays alive until the function returns.
    const std::shared_ptr<CharacterDataHolder>& holder = gm ? gm->currentCharacterData() : nullptr;
    if (!c || !holder) return;
    const CharacterData& look = holder->characterData;
    const bool shadow = current_->tool == Tool::EyeShadow;
    engine::SpriteRenderer* tip = shadow ? eyeShadowTip : blushTip;
    const std::shared_ptr<GameColorData>& table = shadow ? c->eyeShadow : c->roseMakeUp;
    if (!tip || !table || table->gameColorData.empty()) return;
    const bool chosen = shadow ? look.isEyeShadowUpdate : look.isRoseMakeupUpdate;
    // Until a shade has been chosen, the tip shows the first colour of the table.
    const int id = chosen ? (shadow ? look.eyeShadowID : look.roseMakeUpID) : 0;
    // A table of six colours accepts 0 to 5; any other id leaves the tip's colour as it was.
    if (id < 0 || id >= static_cast<int>(table->gameColorData.size())) return;
    engine::Color colour = table->gameColorData[static_cast<std::size_t>(id)].color;
    colour.w = 1.0f;  // a brush full of powder, not the thin layer it leaves on her
    tip->color = colour;
}

// The blades turn by equal and opposite angles, so 20 puts one at 20 and the other at -20. Either
// blade may be absent.
void ToolInHand::SetBlades(float degrees) {
    bladeAngle_ = degrees;
    if (bladeA) bladeA->SetLocalEulerAngles(Vec3(0.0f, 0.0f, degrees));
    if (bladeB) bladeB->SetLocalEulerAngles(Vec3(0.0f, 0.0f, -degrees));
}

}  // namespace tresselle
