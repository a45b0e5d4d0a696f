#pragma once
// DemoScaling: a development component that stretches its own sprite to 5, 2 and 0.5 over
// three frames through the same computation as HairExtension, logging the sprite's pivot.
#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {
class SpriteRenderer;
}

namespace tresselle {

class DemoScaling : public engine::Component {
public:
    void UpdatePositionAsPerScale(engine::SpriteRenderer* renderer, float scaleval);

protected:
    void Start() override;

private:
    engine::Routine Demo(engine::SpriteRenderer* renderer);
};

}  // namespace tresselle
