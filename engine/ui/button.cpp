/*
 * Turns pointer events into press feedback, clicks and toggle changes, each gated by
 * IsInteractable. Toggle changes go through Toggle::Set, which updates the toggle, has its group
 * switch the others off, then raises the event. The group calls back into Set with byGroup, and
 * since only switching on notifies the group, the calls do not loop.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && OpacityGroup::AllowsInteraction(gameObject());
}

Color Selectable::feedbackTint() const {
    if (!IsInteractable()) return disabledTint;
    return pressed_ ? pressedTint : Color(1, 1, 1, 1);
}

// Interactability is tested again because it can be lost while the pointer is still down.
float Selectable::feedbackScale() const { return pressed_ && IsInteractable() ? pressedScale : 1.0f; }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

// The matching pointer-up may not arrive once disabled, so the press is dropped here.
void Selectable::OnDisable() { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

void Toggle::Awake() {
    // Register ignores duplicates, so a group assigned through SetGroup earlier is harmless.
    if (ToggleGroup* g = group.get()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group.get()) old->Unregister(this);
    group.Reset(g);
    if (g) {
        g->Register(this);
        // A toggle that joins while on switches the group's others off, with their events.
        if (isOn_) g->NotifyOn(this, true);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// Setting the current value does nothing and raises nothing. With A on, clicking B sets B on, then
// A goes off and raises false, and B raises true last.
void Toggle::Set(bool on, bool notify, bool byGroup) {
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // In a group that must keep one on, the one that is on cannot be switched off directly.
    if (!on && g && !byGroup && !g->allowSwitchOff) return;
    isOn_ = on;
    ShowGraphic();
    if (on && g) g->NotifyOn(this, notify);
    if (notify) onValueChanged.Raise(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
    // Walk a copy: a value-changed listener may move toggles between groups.
    const auto snapshot = toggles_;
    for (const auto& r : snapshot)
        if (Toggle* t = r.get(); t && t != on && t->isOn()) t->Set(false, notify, true);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

// Passes byGroup, so the toggles go off even when the group must otherwise keep one on.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    const auto snapshot = toggles_;
    for (const auto& r : snapshot)
        if (Toggle* t = r.get()) t->Set(false, notify, true);
}

}  // namespace engine
