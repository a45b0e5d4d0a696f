/*
 * Copies a saved look onto the character's sprite renderers. PutOnLook goes through the slots one
 * after another, and each flag that is set sends its id through SetSprite or SetTint, which look
 * it up in the slot's table. A slot whose flag is clear is not touched, so it goes on showing what
 * it had. A missing renderer is passed over without a log line.
 */
#include "game/character/dressed_character.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace tresselle {

namespace {

void SetSprite(engine::SpriteRenderer* renderer, const std::shared_ptr<GamesData>& table, int id) {
    if (!renderer) return;
    // The sign is tested before the cast to size_t. With ten entries, ids 0 to 9 pass, while -1 or
    // 10 goes to the log, as does a missing table.
    if (table && id >= 0 && static_cast<std::size_t>(id) < table->gameData.size())
        renderer->sprite = table->gameData[id].sprite;
    else
        engine::Log::Error("CHARACTER: no item " + std::to_string(id) + " in its table");
}

void SetTint(engine::SpriteRenderer* renderer, const std::shared_ptr<GameColorData>& table, int id) {
    if (!renderer) return;
    if (table && id >= 0 && static_cast<std::size_t>(id) < table->gameColorData.size())
        renderer->color = table->gameColorData[id].color;
    else
        engine::Log::Error("CHARACTER: no colour " + std::to_string(id) + " in its table");
}

void Show(engine::SpriteRenderer* renderer) {
    if (renderer) renderer->gameObject().SetActive(true);
}

}  // namespace

void DressedCharacter::PutOnLook(const CharacterData& r) {
    if (r.isDressIdUpdate) {
        // Pieces and tables pair up by index and the shorter list sets the count: five renderers
        // with four tables change the first four pieces.
        const std::size_t pieces = std::min(dressComponentsRenderer.size(), dressComponentsData.size());
        for (std::size_t i = 0; i < pieces; ++i) SetSprite(dressComponentsRenderer[i], dressComponentsData[i], r.dressID);
    }
    if (r.isEyeShadowUpdate) SetTint(eyeShadowRenderer, eyeShadow, r.eyeShadowID);
    if (r.isRoseMakeupUpdate) SetTint(roseMakeUpRenderer, roseMakeUp, r.roseMakeUpID);
    if (r.isEyeLashIdUpdate) SetSprite(eyeLashRenderer, eyeLash, r.eyeLashID);
    if (r.isEyebrowIdUpdate) {
        SetSprite(eyeBrowRightRenderer, eyeBrowRight, r.eyeBrowID);
        SetSprite(eyeBrowLeftRenderer, eyeBrowLeft, r.eyeBrowID);
    }
    if (r.isHatIdUpdate) {
        // Setting a sprite does not activate its object, so a hat that was hidden has to be shown
        // as well. This happens even if the id then turns out to be outside the table.
        Show(hatBackRenderer);
        Show(hatFrontRenderer);
        SetSprite(hatFrontRenderer, hatFront, r.hatID);
        SetSprite(hatBackRenderer, hatBack, r.hatID);
    }
    if (r.isNecklaceIdUpdate) {
        Show(nakelaceRenderer);
        SetSprite(nakelaceRenderer, nakelaces, r.neckLaceID);
    }
    if (r.isSunglassIdUpdate) {
        Show(sunglassRenderer);
        SetSprite(sunglassRenderer, sunglasses, r.sunGlassID);
        if (sunglassRenderer) sunglassRenderer->sortingOrder = r.sunglassSortingOrder;
    }
    // All five mouths change together, so the lipstick stays the same whichever expression is on
    // show.
    if (r.isLipsticIdUpdate) {
        SetSprite(defaultLipsRenderer, defaultLips, r.lipstickID);
        SetSprite(kissLipsRenderer, kissLips, r.lipstickID);
        SetSprite(sadLipsRenderer, sadLips, r.lipstickID);
        SetSprite(smileLipsRenderer, smileLips, r.lipstickID);
        SetSprite(surpriseLipsRenderer, surpriseLips, r.lipstickID);
    }
}

}  // namespace tresselle
