#pragma once
// PropsEvent: remembers the rest pose of the pieces of one tool prop in the tool bar, so that the
// gameplay screen can send the prop back to rest after its tap animation and idle moves.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace tresselle {

class PropsEvent : public engine::Component {
public:
    // The prop's pieces, set by the scene builder; they live as long as the prop.
    std::vector<engine::SceneObject*> propsChild;
    // Rest pose of each piece, same order as propsChild; taken when the prop first wakes.
    std::vector<engine::Vec3> initPos;
    std::vector<engine::Quat> initRotation;
    std::vector<engine::Vec3> initScale;

    // Tweens every piece back to its rest pose over `time` seconds.
    void GotoInitTransform(float time);

protected:
    void Awake() override;
};

}  // namespace tresselle
