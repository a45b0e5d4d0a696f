#pragma once
// ResumeCharacterHair: one strand of a preview character. Its hairId is its position among its
// siblings; its preview is the ResumeCharacterController on its fifth ancestor. A strand of a
// Resume preview takes its look from its entry in the current record before its first frame;
// a record with no entry for it (another character's or a damaged one) leaves it as it is.
#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

class ResumeCharacterController;

class ResumeCharacterHair : public engine::Component {
public:
    int hairId = 0;
    ResumeCharacterController* resumeCharacterController = nullptr;
    engine::SpriteRenderer* thisRenderer = nullptr;

    void getHairData();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace tresselle
