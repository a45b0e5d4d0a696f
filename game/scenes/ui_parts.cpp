/*
 * Builds the interface pieces that scenes share: sprites by path, round icon buttons, the pop-up
 * frame and the grown-ups gate made from them. The creators return a part for the caller to
 * finish, so clicks on a round button and the hiding of a plain frame are left to the caller. The
 * gate comes fully wired and hidden, and GrownUpsGateAsker turns it into a function that other
 * code can hold without knowing the gate.
 */
#include "game/scenes/ui_parts.h"

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/ads/ad_free_screen.h"
#include "game/screens/grown_ups_gate.h"
#include "game/screens/pop_up.h"
#include "engine/ui/label.h"

namespace tresselle {

using engine::Vec2;

engine::SpritePtr UiSprite(const std::string& path) { return engine::Resources::Load<engine::Sprite>(path); }

// The colour completes a sprite path, so mint loads art/ui/button_mint, while icon is a full path.
// The icon takes 78% of the button, about 148 on a button of 190, and lets taps through to it.
engine::Button* CreateRoundButton(const std::string& name, engine::Transform& parent, Vec2 anchor, Vec2 pivot,
                                  Vec2 position, float size, const std::string& colour, const std::string& icon) {
    engine::Button* b = engine::CreateButton(name, parent, anchor, pivot, position, {size, size},
                                             UiSprite("art/ui/button_" + colour));
    engine::Image* picture = engine::CreateImage("Icon", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4},
                                                 {size * 0.78f, size * 0.78f}, UiSprite(icon));
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    return b;
}

// Returns the panel, not the canvas. Callers find the root as the panel's parent, so the panel
// must stay a direct child of the canvas. The frame is left active.
engine::Image* CreatePopUpFrame(const std::string& name, int order, Vec2 panelSize, engine::Transform* parent) {
    engine::Canvas* canvas = engine::CreateCanvas(name, order, parent);
    engine::Transform& root = canvas->transform();
    // Created before the panel so that it lies behind it and darkens only what is under the
    // pop-up.
    engine::RectTransform* dim = engine::CreateStretched("Dim", root);
    dim->gameObject().AddComponent<engine::Image>()->color = engine::Color(0.25f, 0.1f, 0.3f, 0.55f);
    engine::Image* panel = engine::CreateImage("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, panelSize,
                                               UiSprite("art/ui/panel"));
    canvas->gameObject().AddComponent<PopUp>();
    auto* anim = canvas->gameObject().AddComponent<PopUpAnimation>();
    anim->panel = &panel->gameObject();
    return panel;
}

}  // namespace tresselle

namespace tresselle {

engine::SceneObject* BuildGrownUpsGate(engine::Transform* parent) {
    engine::Image* panel = CreatePopUpFrame("GrownUpsGate", 90, {900, 1300}, parent);
    engine::SceneObject* popup = &panel->transform().parent()->gameObject();
    engine::Transform& p = panel->transform();
    auto* gate = popup->AddComponent<GrownUpsGate>();
    popup->AddComponent<AdFreeScreen>();  // no advert is drawn while the gate is open
    gate->panel = &panel->gameObject();
    const Vec2 c{0.5f, 0.5f};
    engine::Image* who = engine::CreateImage("GrownUp", p, c, c, {0, 505}, {200, 200}, UiSprite("art/ui/grownup"));
    who->raycastTarget = false;
    who->preserveAspect = true;
    const engine::Color ink(0.48f, 0.31f, 0.53f, 1);
    // Two lines' room: the gate may say why it stands there (Ask's reason).
    engine::Label* ask = engine::CreateTextLabel("Ask", p, c, c, {0, 340}, {820, 120}, "gate.ask", 46);
    ask->color = ink;
    ask->wrap = true;
    ask->raycastTarget = false;
    // The challenge and the entry start empty and are handed to GrownUpsGate below, which supplies
    // their text; only the request above them has a fixed key.
    engine::Label* words = engine::CreateLabel("Challenge", p, c, c, {0, 230}, {820, 90}, "", 70);
    words->bold = true;
    words->color = ink;
    words->raycastTarget = false;
    engine::Label* entry = engine::CreateLabel("Entry", p, c, c, {0, 140}, {600, 100}, "", 84);
    entry->color = engine::Color(0.93f, 0.36f, 0.55f, 1);
    entry->raycastTarget = false;
    gate->askLabel = ask;
    gate->challengeLabel = words;
    gate->entryLabel = entry;
    engine::Ref<GrownUpsGate> ref = gate;
    // 1 2 3 / 4 5 6 / 7 8 9 / 0, as on a phone.
    for (int d = 0; d <= 9; ++d) {
        // The slot counts places from the top left, three to a row. Digit 1 takes slot 0 at -210,
        // 10. Zero takes slot 10, skipping slot 9, which gives column 10 % 3 = 1 and row 10 / 3 =
        // 3, so it sits alone in the middle at 0, -485.
        const int slot = d == 0 ? 10 : d - 1;
        const Vec2 at{(slot % 3 - 1) * 210.0f, -(slot / 3) * 165.0f + 10};
        engine::Button* key = engine::CreateButton("Digit" + std::to_string(d), p, c, c, at, {190, 150},
                                                   UiSprite("art/ui/key"));
        engine::Label* digit = engine::CreateTextLabel("Digit", key->transform(), c, c, {0, 6}, {190, 150},
                                                       "gate.key." + std::to_string(d), 76);
        digit->bold = true;
        digit->color = ink;
        digit->raycastTarget = false;
        // The digit is captured by value, so every key reports its own number after the loop has
        // moved on.
        engine::BindClick(key, "GrownUpsGate.OnDigitButtonClick(" + std::to_string(d) + ")", [ref, d] {
            if (ref) ref->OnDigitButtonClick(d);
        });
    }
    engine::Button* close = CreateRoundButton("Close", p, {1, 1}, c, {-40, -40}, 170, "red", "art/ui/icon_close");
    engine::BindClick(close, "GrownUpsGate.OnCloseButtonClick()", [ref] {
        if (ref) ref->OnCloseButtonClick();
    });
    popup->SetActive(false);
    return popup;
}

// The returned function can be copied freely, and all copies ask the same gate. With a null gate,
// one without the component, or one since destroyed, the action is dropped and never run, so a
// lost gate keeps things shut instead of letting them through.
std::function<void(std::function<void()>)> GrownUpsGateAsker(engine::SceneObject* gate) {
    engine::Ref<GrownUpsGate> ref = gate ? gate->GetComponent<GrownUpsGate>() : nullptr;
    return [ref](std::function<void()> action) {
        if (ref) ref->Ask(std::move(action));
    };
}

}  // namespace tresselle
