#pragma once
// HairExtension: changes a sprite's y scale and moves it along its own up axis so that the
// bottom edge of its artwork stays put whatever its pivot. Strands set their scale first and
// then call it, so for them the move is zero and a strand stretches about its root.
namespace engine {
class Transform;
class SpriteRenderer;
}  // namespace engine

namespace tresselle {

class HairExtension {
public:
    static void UpdateHairPositionAsPerYScale(engine::Transform* transform, engine::SpriteRenderer* renderer,
                                              float scaleval);
};

}  // namespace tresselle
