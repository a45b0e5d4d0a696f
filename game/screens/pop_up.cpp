/*
 * Enabling and disabling drive everything here: the marker raises the add or remove event with its
 * own object, and the animation scales its panel from 0.7 to full size.
 */
#include "game/screens/pop_up.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "game/screens/base_system_back_button_handeler.h"

namespace tresselle {

void PopUp::OnEnable() { BaseSystemBackButtonHandeler::addPopUpEvent.Raise(&gameObject()); }

void PopUp::OnDisable() { BaseSystemBackButtonHandeler::removePopUpEvent.Raise(&gameObject()); }

engine::SceneObject* PopUpAnimation::Target() { return panel ? panel.get() : &gameObject(); }

void PopUpAnimation::OnEnable() {
    engine::Transform& t = Target()->transform();
    // A tween left from an earlier opening would keep writing to the same scale, so it goes first.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vec3(0.7f, 0.7f, 1.0f));
    engine::Tweens::Scale(t, engine::Vec3(1.0f), duration).SetEase(engine::Ease::OutBack).SetUpdate(true);
}

void PopUpAnimation::OnDisable() {
    engine::Transform& t = Target()->transform();
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vec3(1.0f));
}

}  // namespace tresselle
