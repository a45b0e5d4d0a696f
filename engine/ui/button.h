#pragma once
// Selectable: the shared part of buttons and toggles: `interactable`, and the press feedback.
// While pressed the element and everything below it is drawn a little smaller and darker
// (pressedScale, pressedTint); while it cannot be interacted with, everything below is drawn
// with disabledTint. The feedback is visual only: the touch area keeps its full size, so a
// finger that went down near the edge still clicks on release.
//
// Button: onClick is raised on release over the same button, if it is interactable then.
// Toggle: a click flips isOn; onValueChanged carries the new value. `graphic` (the check mark)
// is shown exactly while the toggle is on. In a ToggleGroup at most one toggle is on; with
// allowSwitchOff the one that is on may be switched off again, leaving none.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    float pressedScale = 0.92f;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    Color disabledTint{0.7f, 0.7f, 0.7f, 0.6f};

    // Interactable, active and enabled, and no opacity group above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // What the canvas multiplies into everything below this element.
    Color feedbackTint() const;
    float feedbackScale() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void OnDisable() override;

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    // `byGroup`: the group itself switches this one off, which it may always do.
    void Set(bool on, bool notify, bool byGroup = false);
    void ShowGraphic();
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    std::vector<Toggle*> ActiveToggles() const;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
