/*
 * Saves the local pose of a prop's pieces on waking and later tweens them back to it. The three
 * lists are filled together in propsChild order, so one index means the same piece in all of them.
 */
#include "game/character/props_event.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace tresselle {

void PropsEvent::Awake() {
    initPos.clear();
    initRotation.clear();
    initScale.clear();
    for (engine::SceneObject* piece : propsChild) {
        const engine::Transform& t = piece->transform();
        initPos.push_back(t.localPosition());
        initRotation.push_back(t.localRotation());
        initScale.push_back(t.localScale());
    }
}

void PropsEvent::GotoInitTransform(float time) {
    // The second bound leaves out pieces added to propsChild after waking, which have no saved
    // pose.
    for (std::size_t i = 0; i < propsChild.size() && i < initPos.size(); ++i) {
        engine::Transform& t = propsChild[i]->transform();
        engine::Tweens::MoveLocal(t, initPos[i], time);
        engine::Tweens::RotateLocal(t, engine::EulerFromQuat(initRotation[i]), time);
        engine::Tweens::Scale(t, initScale[i], time);
    }
}

}  // namespace tresselle
