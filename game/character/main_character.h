#pragma once
// MainCharacter: the base of every character shown on a screen (the salon's and the preview's).
// It publishes the live character in _Instance and the hair sprite set that every strand reads.
// Derived classes that override Awake call MainCharacter::Awake first, so _Instance is set
// before anything else happens; those that override OnDestroy call the base as well.
#include <memory>

#include "game/hair/hair_components.h"
#include "game/input/game_play_input.h"

namespace tresselle {

class MainCharacter : public GamePlayInput {
public:
    // The live character; null before the first one wakes and after it is destroyed.
    static inline MainCharacter* _Instance = nullptr;

    // The character's hair artwork, set by the template.
    std::shared_ptr<HairComponents> _hairComponents;
    const std::shared_ptr<HairComponents>& hairComponents() const { return _hairComponents; }

    MainCharacter() { callInUpdate = true; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace tresselle
