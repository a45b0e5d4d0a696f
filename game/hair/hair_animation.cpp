/*
 * Steps a strand's flutter by deriving a sorting order from its world angle and a sprite from the
 * character's art. Animate applies both once its timer has run out, while SortingOrderFor is a
 * pure mapping that keeps no state. The hair type is read afresh at each step, so a restyled
 * strand flutters with its new frames.
 */
#include "game/hair/hair_animation.h"

#include <vector>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/character/main_character.h"
#include "game/hair/hair.h"
#include "game/hair/hair_components.h"

namespace tresselle {

void HairAnimation::Start() {
    thisRenderer = GetComponent<engine::SpriteRenderer>();
    hair = GetComponent<Hair>();
}

int HairAnimation::SortingOrderFor(HairLayer layer, HairSubLayer subLayer, float z, int current) {
    switch (layer) {
        case HairLayer::LeftLayer:
        case HairLayer::RightLayer:
            // Both limits fall in the 28 band: 90 and 300 give 28, while 89 and 301 give 32.
            return (z < 90.0f || z > 300.0f) ? 32 : 28;
        case HairLayer::UpperLayer:
            if (subLayer == HairSubLayer::UpperRightLayer) return (z > 180.0f && z < 250.0f) ? 31 : 28;
            if (subLayer == HairSubLayer::UpperLeftLayer) return (z > 80.0f && z < 180.0f) ? 28 : 31;
            // Exactly 90 or 270 fails both strict tests, so the strand keeps its present order
            // there.
            if (z < 90.0f || z > 270.0f) return 29;
            if (z > 90.0f && z < 270.0f) return 31;
            return current;
        case HairLayer::LowerLayer:
            if (z < 90.0f || z > 270.0f) return 31;
            if (z > 90.0f && z < 270.0f) return 29;
            return current;
        case HairLayer::MiddleLayer:
        case HairLayer::BackLayer:
            return current;
    }
    return current;
}

void HairAnimation::Animate() {
    // The call that steps adds no time: with waitTime 0.05 and ticks of 0.02, three calls reach
    // 0.06 and the fourth steps. A waitTime of 0 steps on every call.
    if (timer < waitTime) {
        timer += engine::Time::deltaTime();
        return;
    }
    timer = 0.0f;
    if (!thisRenderer) thisRenderer = GetComponent<engine::SpriteRenderer>();
    if (!hair) hair = GetComponent<Hair>();
    if (!thisRenderer) return;

    const float z = transform().eulerAngles().z;
    thisRenderer->sortingOrder = SortingOrderFor(hairLayer, hairSubLayer, z, thisRenderer->sortingOrder);

    MainCharacter* character = MainCharacter::_Instance;
    const HairComponents* art = character ? character->hairComponents().get() : nullptr;
    if (art && hair) {
        const std::vector<engine::SpritePtr>* frames = nullptr;
        switch (hair->currentHairType) {
            case HairType::Default: frames = &art->animationSpritesForDefault; break;
            case HairType::StraightHair: frames = &art->animationSpritesForStraight; break;
            case HairType::CurlHair: frames = &art->animationSpritesForCurl; break;
            case HairType::ExtraCurlHair: frames = &art->animationSpritesForExtraCurl; break;
            case HairType::BraidHair: frames = &art->animationSpritesForBraid; break;
        }
        // A list too short for counter leaves the sprite as it was, yet counter still advances.
        if (frames && counter >= 0 && static_cast<std::size_t>(counter) < frames->size())
            thisRenderer->sprite = (*frames)[static_cast<std::size_t>(counter)];
    }

    counter += 1;
    if (counter >= maxCounter) counter = 0;
}

}  // namespace tresselle
