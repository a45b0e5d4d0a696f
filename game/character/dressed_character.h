#pragma once
// DressedCharacter: what the salon character and her previews share: the renderers of every item
// and make-up slot with their tables, and putting a saved look on them. The renderers are
// children of the character and live and die with her, so they are plain pointers.
#include <memory>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "game/character/main_character.h"
#include "game/core/character_data.h"
#include "game/core/item_tables.h"

namespace tresselle {

class DressedCharacter : public MainCharacter {
public:
    // The outfit pieces and one table per piece, same order.
    std::vector<engine::SpriteRenderer*> dressComponentsRenderer;
    std::vector<std::shared_ptr<GamesData>> dressComponentsData;

    engine::SpriteRenderer* eyeShadowRenderer = nullptr;
    std::shared_ptr<GameColorData> eyeShadow;
    engine::SpriteRenderer* roseMakeUpRenderer = nullptr;
    std::shared_ptr<GameColorData> roseMakeUp;
    engine::SpriteRenderer* eyeLashRenderer = nullptr;
    std::shared_ptr<GamesData> eyeLash;

    // Both brows change together with the same id.
    engine::SpriteRenderer* eyeBrowLeftRenderer = nullptr;
    engine::SpriteRenderer* eyeBrowRightRenderer = nullptr;
    std::shared_ptr<GamesData> eyeBrowLeft;
    std::shared_ptr<GamesData> eyeBrowRight;

    // A hat is a front and a back sprite drawn on either side of the hair.
    engine::SpriteRenderer* hatFrontRenderer = nullptr;
    engine::SpriteRenderer* hatBackRenderer = nullptr;
    std::shared_ptr<GamesData> hatFront;
    std::shared_ptr<GamesData> hatBack;

    engine::SpriteRenderer* nakelaceRenderer = nullptr;
    std::shared_ptr<GamesData> nakelaces;

    // Its sorting order is switched between 28 and 33 by the tool controller and the screen.
    engine::SpriteRenderer* sunglassRenderer = nullptr;
    std::shared_ptr<GamesData> sunglasses;

    // The mouth in its five expressions, and one lipstick table per expression (same ids).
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

protected:
    // Puts the record's items and make-up on, each slot only when its flag is set. An id outside
    // its table is a content error: it is logged and that slot keeps its look.
    void PutOnLook(const CharacterData& r);
};

}  // namespace tresselle
