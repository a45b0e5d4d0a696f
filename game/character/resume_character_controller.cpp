#include "game/character/resume_character_controller.h"

#include "game/core/game_manager.h"

namespace tresselle {

namespace {

// Entry `id` of a table, or nothing when the table or the entry is missing.
engine::SpritePtr SpriteAt(const std::shared_ptr<GamesData>& table, int id, bool* found) {
    *found = table && id >= 0 && id < static_cast<int>(table->gameData.size());
    return *found ? table->gameData[id].sprite : nullptr;
}

void SetSprite(engine::SpriteRenderer* renderer, const std::shared_ptr<GamesData>& table, int id) {
    bool found = false;
    engine::SpritePtr sprite = SpriteAt(table, id, &found);
    if (renderer && found) renderer->sprite = std::move(sprite);
}

void SetColor(engine::SpriteRenderer* renderer, const std::shared_ptr<GameColorData>& table, int id) {
    if (renderer && table && id >= 0 && id < static_cast<int>(table->gameColorData.size()))
        renderer->color = table->gameColorData[id].color;
}

void Show(engine::SpriteRenderer* renderer) {
    if (renderer) renderer->gameObject().SetActive(true);
}

}  // namespace

void ResumeCharacterController::Start() {
    if (characterState == CharacterState::Resume) fetchCharacterData();
}

void ResumeCharacterController::fetchCharacterData() {
    if (!GameManager::instance || !GameManager::instance->currentCharacterData()) return;
    const CharacterData& R = GameManager::instance->currentCharacterData()->characterData;
    if (R.isDressIdUpdate)
        for (std::size_t i = 0; i < dressComponentsRenderer.size() && i < dressComponentsData.size(); ++i)
            SetSprite(dressComponentsRenderer[i], dressComponentsData[i], R.dressID);
    if (R.isEyeShadowUpdate) SetColor(eyeShadowRenderer, eyeShadow, R.eyeShadowID);
    if (R.isRoseMakeupUpdate) SetColor(roseMakeUpRenderer, roseMakeUp, R.roseMakeUpID);
    if (R.isEyeLashIdUpdate) SetSprite(eyeLashRenderer, eyeLash, R.eyeLashID);
    if (R.isEyebrowIdUpdate) {
        SetSprite(eyeBrowRightRenderer, eyeBrowRight, R.eyeBrowID);
        SetSprite(eyeBrowLeftRenderer, eyeBrowLeft, R.eyeBrowID);
    }
    if (R.isHatIdUpdate) {
        Show(hatBackRenderer);
        Show(hatFrontRenderer);
        SetSprite(hatFrontRenderer, hatFront, R.hatID);
        SetSprite(hatBackRenderer, hatBack, R.hatID);
    }
    if (R.isNecklaceIdUpdate) {
        Show(nakelaceRenderer);
        SetSprite(nakelaceRenderer, nakelaces, R.neckLaceID);
    }
    if (R.isSunglassIdUpdate) {
        Show(sunglassRenderer);
        SetSprite(sunglassRenderer, sunglasses, R.sunGlassID);
        if (sunglassRenderer) sunglassRenderer->sortingOrder = R.sunglassSortingOrder;
    }
    if (R.isLipsticIdUpdate) {
        SetSprite(defaultLipsRenderer, defaultLips, R.lipstickID);
        SetSprite(kissLipsRenderer, kissLips, R.lipstickID);
        SetSprite(sadLipsRenderer, sadLips, R.lipstickID);
        SetSprite(smileLipsRenderer, smileLips, R.lipstickID);
        SetSprite(surpriseLipsRenderer, surpriseLips, R.lipstickID);
    }
}

}  // namespace tresselle
