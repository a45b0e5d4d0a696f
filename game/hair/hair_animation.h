#pragma once
// HairAnimation: the drier flutter of one strand. Each tick that the drier blows on the strand
// it counts time; every waitTime seconds it moves the strand in front of or behind its
// neighbours by where it points, and flips to the next of its type's two flutter frames.
#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

class Hair;

class HairAnimation : public engine::Component {
public:
    enum class HairLayer : int {
        MiddleLayer = 0,
        UpperLayer = 1,
        LowerLayer = 2,
        LeftLayer = 3,
        RightLayer = 4,
        BackLayer = 5,
    };
    enum class HairSubLayer : int {
        None = 0,
        UpperLeftLayer = 1,
        UpperRightLayer = 2,
    };

    HairLayer hairLayer = HairLayer::MiddleLayer;
    HairSubLayer hairSubLayer = HairSubLayer::None;
    engine::SpriteRenderer* thisRenderer = nullptr;
    Hair* hair = nullptr;
    // The flutter frame shown next.
    int counter = 0;
    static constexpr int maxCounter = 2;
    float timer = 0.0f;
    float waitTime = 0.0f;

    // One tick while the drier blows on the strand.
    void Animate();

    // The sorting order for a layer pair at world euler z (degrees, 0..360), or `current`
    // where the layer leaves it unchanged.
    static int SortingOrderFor(HairLayer layer, HairSubLayer subLayer, float z, int current);

protected:
    void Start() override;
};

}  // namespace tresselle
