#pragma once
// HairComponents: one character's hair artwork. Every strand picks its sprite from here by its
// type and orientation, and the drier flutter cycles through the two frames of its type.
#include <vector>

#include "engine/render/texture.h"

namespace tresselle {

struct HairComponents {
    engine::SpritePtr defaultHair;
    engine::SpritePtr defaultRotateHair;  // the default strand mirrored
    engine::SpritePtr straightHair;       // also what a strand cut to the floor shows
    engine::SpritePtr curlHair;
    engine::SpritePtr curlRotateHair;
    engine::SpritePtr extraCurlHair;
    engine::SpritePtr extraCurlRotateHair;
    engine::SpritePtr braidHair;

    // Drier flutter frames, two per type.
    std::vector<engine::SpritePtr> animationSpritesForDefault;
    std::vector<engine::SpritePtr> animationSpritesForStraight;
    std::vector<engine::SpritePtr> animationSpritesForCurl;
    std::vector<engine::SpritePtr> animationSpritesForExtraCurl;
    std::vector<engine::SpritePtr> animationSpritesForBraid;
};

}  // namespace tresselle
