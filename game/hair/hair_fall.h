#pragma once
// HairFall: a piece of cut-off hair. It hops a little to one side with a small random tilt,
// then drops until it leaves the bottom of the view, where it is destroyed and taken off the
// controller's count of falling pieces.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tresselle {

class HairFall : public engine::Component {
public:
    float MaximumLowerPosition = -5.0f;
    float moveSpeed = 0.05f;
    engine::Color hairColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool freefall = false;
    float xMovement = 0.0f;
    float yMovement = 0.0f;
    float zAngle = 0.0f;
    float speed = 60.0f;
    engine::Vec3 NextPos{0.0f, 0.0f, 0.0f};
    engine::Quat NextAngle{1.0f, 0.0f, 0.0f, 0.0f};

protected:
    void Start() override;
    void Update() override;

private:
    void SetupHop();
};

}  // namespace tresselle
