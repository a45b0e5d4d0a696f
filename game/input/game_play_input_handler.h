#pragma once
// GamePlayInputHandler: the scene's touch dispatcher. Once a frame it reads the primary pointer
// and calls press, hold and release on every registered GamePlayInput (in its Update), then the
// late press and release (in its LateUpdate, after every component's Update).
//
// The passes walk the lists by index and re-read the stored count before every call, so a
// registration made by a receiver is called in the same pass, and a removal at or before the
// current index moves the entries behind it down by one (the entry that moves into the current
// slot is skipped for that pass). That is deliberate: it is how receivers that change the lists
// during a call have always been served.
//
// The dispatcher sets itself as _instance when it wakes; it must wake before the components it
// serves are enabled. A component enabled while there is no live dispatcher is never registered.
#include <vector>

#include "engine/core/object.h"
#include "game/input/game_play_input.h"

namespace tresselle {

class GamePlayInputHandler : public engine::Component {
public:
    // Entries of allGamePlayInputForUpdate, stored again after every change of that list.
    int forUpdateCount = 0;
    // The same for allGamePlayInputForLateUpdate.
    int forLateUpdateCount = 0;
    // Receivers of press, hold and release.
    std::vector<engine::Ref<GamePlayInput>> allGamePlayInputForUpdate;
    // Receivers of late press and late release.
    std::vector<engine::Ref<GamePlayInput>> allGamePlayInputForLateUpdate;

    // The live dispatcher; a later one overwrites it. Reads false once its object is freed.
    static inline engine::Ref<GamePlayInputHandler> _instance;

    // Both do nothing without a live dispatcher.
    static void AddGameplayInput(GamePlayInput* gamePlayInput);
    static void RemoveGameplayInput(GamePlayInput* gamePlayInput);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace tresselle
