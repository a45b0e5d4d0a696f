#pragma once
// ResumeCharacterController: the root of a preview character ("MainMenuCharacter/<id>"), on the
// resume screen and as the menu's character figures. Before its first frame a Resume preview
// dresses itself from the current record (fetchCharacterData); a Restart preview keeps the
// template's fresh look. The renderers are children of the preview and die with it.
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/character/character_state.h"
#include "game/character/main_character.h"
#include "game/core/item_tables.h"

namespace tresselle {

class ResumeCharacterController : public MainCharacter {
public:
    std::vector<engine::SpriteRenderer*> dressComponentsRenderer;
    std::vector<std::shared_ptr<GamesData>> dressComponentsData;
    engine::SpriteRenderer* eyeShadowRenderer = nullptr;
    std::shared_ptr<GameColorData> eyeShadow;
    engine::SpriteRenderer* roseMakeUpRenderer = nullptr;
    std::shared_ptr<GameColorData> roseMakeUp;
    engine::SpriteRenderer* eyeLashRenderer = nullptr;
    std::shared_ptr<GamesData> eyeLash;
    engine::SpriteRenderer* eyeBrowLeftRenderer = nullptr;
    engine::SpriteRenderer* eyeBrowRightRenderer = nullptr;
    std::shared_ptr<GamesData> eyeBrowLeft;
    std::shared_ptr<GamesData> eyeBrowRight;
    engine::SpriteRenderer* hatFrontRenderer = nullptr;
    engine::SpriteRenderer* hatBackRenderer = nullptr;
    std::shared_ptr<GamesData> hatFront;
    std::shared_ptr<GamesData> hatBack;
    engine::SpriteRenderer* nakelaceRenderer = nullptr;
    std::shared_ptr<GamesData> nakelaces;
    engine::SpriteRenderer* sunglassRenderer = nullptr;
    std::shared_ptr<GamesData> sunglasses;
    engine::SpriteRenderer* defaultLipsRenderer = nullptr;
    engine::SpriteRenderer* kissLipsRenderer = nullptr;
    engine::SpriteRenderer* sadLipsRenderer = nullptr;
    engine::SpriteRenderer* surpriseLipsRenderer = nullptr;
    engine::SpriteRenderer* smileLipsRenderer = nullptr;
    std::shared_ptr<GamesData> defaultLips;
    std::shared_ptr<GamesData> kissLips;
    std::shared_ptr<GamesData> sadLips;
    std::shared_ptr<GamesData> surpriseLips;
    std::shared_ptr<GamesData> smileLips;

    CharacterState characterState = CharacterState::Restart;

    // Puts the record's items and make-up on the preview, each slot only when its flag is set.
    // An id outside its table leaves that slot as it is.
    void fetchCharacterData();

    ResumeCharacterController() { callInUpdate = false; }

protected:
    void Start() override;
};

}  // namespace tresselle
