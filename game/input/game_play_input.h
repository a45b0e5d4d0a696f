#pragma once
// GamePlayInput: the base of every touch-driven gameplay component. Instead of polling the
// pointer itself, a component registers with the scene's GamePlayInputHandler while it is
// enabled and receives press, hold and release calls from it, in registration order.
//
// Registration happens in OnEnable and removal in OnDisable. A subclass that overrides either
// hook must call GamePlayInput::OnEnable() / GamePlayInput::OnDisable() from it, or it is never
// called (or, worse, stays listed after it is disabled).
#include "engine/core/component.h"

namespace tresselle {

class GamePlayInput : public engine::Component {
public:
    // Receives the three per-frame calls (press, hold, release).
    bool callInUpdate = true;
    // Receives the two late calls (late press, late release); set on the scene object.
    bool callInLateUpdates = false;
    // Both flags are read when the component registers: a change while it is enabled takes
    // effect after it is disabled and enabled again (it leaves the lists it joined).

    // The pointer id handed to the UI's "is the pointer over an element" test.
    static constexpr int leftPointerId = 0;

    // Pointer pressed this frame.
    virtual void OnMouseLeftClickDownInUpdate() {}
    // Pointer down this frame (the press frame included, after the press).
    virtual void OnMouseLeftClickHoldInUpdate() {}
    // Pointer released this frame.
    virtual void OnMouseLeftClickUpInUpdate() {}
    // Pointer pressed this frame, in the late pass.
    virtual void OnMouseLeftClickDownInLateUpdate() {}
    // Pointer released this frame, in the late pass.
    virtual void OnMouseLeftClickUpInLateUpdate() {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class GamePlayInputHandler;
    // The lists this component joined when it last registered.
    bool inUpdateList_ = false;
    bool inLateList_ = false;
};

}  // namespace tresselle
