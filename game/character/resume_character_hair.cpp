/*
 * Gives one strand of a preview character its saved look. Awake works out which record entry
 * belongs to the strand and finds the preview's root; Start then applies that entry if the root is
 * a Resume preview. The strand reads the record itself, so it does not depend on the root having
 * dressed first.
 */
#include "game/character/resume_character_hair.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/character/resume_character_controller.h"
#include "game/core/game_manager.h"

namespace tresselle {

void ResumeCharacterHair::Awake() {
    // The position among its siblings is also the index into hairDatas, so reordering strands in
    // the template would pair them with other entries.
    hairId = transform().GetSiblingIndex();
    thisRenderer = GetComponent<engine::SpriteRenderer>();
    engine::Transform* ancestor = &transform();
    // Climbs exactly five parents, so the controller must sit at that depth above the strand. A
    // shorter chain ends in null and the strand keeps its template look.
    for (int i = 0; i < 5 && ancestor; ++i) ancestor = ancestor->parent();
    resumeCharacterController = ancestor ? ancestor->gameObject().GetComponent<ResumeCharacterController>() : nullptr;
}

void ResumeCharacterHair::Start() {
    if (resumeCharacterController && resumeCharacterController->characterState == CharacterState::Resume)
        getHairData();
}

void ResumeCharacterHair::getHairData() {
    if (!GameManager::instance || !GameManager::instance->currentCharacterData() || !thisRenderer) return;
    const auto& hairs = GameManager::instance->currentCharacterData()->characterData.hairDatas;
    // A strand with no entry in the record is left as it is.
    if (hairId < 0 || hairId >= static_cast<int>(hairs.size())) return;
    const HairData& H = hairs[hairId];
    thisRenderer->SetEnabled(H.isRenderEnable);
    thisRenderer->sortingOrder = H.hairOrderLayer;
    thisRenderer->color = H.hairColor;
    transform().SetLocalScale(H.hairSize);
    transform().SetLocalEulerAngles(H.hairRotation);
    transform().SetLocalPosition(H.hairPosition);

    // The preview's own hair art; the live character's when the preview has none.
    const MainCharacter* owner = resumeCharacterController;
    const HairComponents* art = owner && owner->hairComponents() ? owner->hairComponents().get()
                                : MainCharacter::_Instance && MainCharacter::_Instance->hairComponents()
                                    ? MainCharacter::_Instance->hairComponents().get()
                                    : nullptr;
    // Without artwork the strand keeps its sprite, but the colour, order and transform set above
    // still apply.
    if (!art) return;
    switch (H.hairType) {
        case HairType::Default:
            // Only the default style has a separate sprite for flipped strands; the other styles
            // ignore the orientation.
            thisRenderer->sprite =
                H.hairOrientationType == HairOrientationType::Flip ? art->defaultRotateHair : art->defaultHair;
            break;
        case HairType::StraightHair: thisRenderer->sprite = art->straightHair; break;
        case HairType::CurlHair: thisRenderer->sprite = art->curlHair; break;
        case HairType::ExtraCurlHair: thisRenderer->sprite = art->extraCurlHair; break;
        case HairType::BraidHair: thisRenderer->sprite = art->braidHair; break;
    }
}

}  // namespace tresselle
