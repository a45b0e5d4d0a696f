#pragma once
// FollowWorldBounds: keeps a user-interface rectangle over a sprite of the world (the photo
// booth's frame), so that it covers exactly what the screen shows of it on any window size and
// wherever the page strip has moved the frame. It lays the rectangle out after every update,
// so the capture at the end of the frame reads the frame where it was drawn.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace tresselle {

class FollowWorldBounds : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> target;

    // Places the rectangle now.
    void Follow();

protected:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

}  // namespace tresselle
