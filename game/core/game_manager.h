#pragma once
// GameManager: the game-wide manager every screen reaches through GameManager::instance. The
// first copy lives for the whole run and survives scene loads; a copy that a later scene brings
// destroys its scene object at creation (at the end of that frame, as every Destroy) and the
// live manager keeps all its state.
//
// It holds the chosen character and her current record, the item toggles, the live gameplay
// character and its animator, the persistent game record with its launch counters, and saves
// the current character record either at once or debounced by saveDelayInSeconds.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/core/character_data_holder.h"
#include "game/core/game_data.h"
#include "game/core/in_house_promotion.h"

namespace engine {
class Animator;
}

namespace tresselle {

class CharacterController;

class GameManager : public engine::Component {
public:
    // The live manager; nothing before the first one wakes and after it is destroyed.
    static inline GameManager* instance = nullptr;
    // GameStart calls in this process, less one for every exit from the resume screen. Not
    // persisted: a new process starts at 0.
    static inline int gameLoadTimes = 0;

    // Set by the scene builder; read once in Awake to switch the log on or off.
    bool _isDebugEnabled = false;

    // The gameplay character's animator (set by the character when she is created) and the
    // character herself. Both read false once their target is destroyed; include their headers
    // to call through them.
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<CharacterController> characterController;

    int selectedCharacterID = 0;
    // The item of each kind now worn, -1 for none.
    int selectedSunglassItemId = -1;
    int selectedNecklaceItemId = -1;
    int selectedHatItemId = -1;
    int selectedDressItemId = -1;

    // The gameplay screen's page-button switch; callers check it is set before calling.
    std::function<void(bool)> OnPageButtonEnable;

    // The persistent game record, loaded when the live manager wakes.
    GameData gameData;

    // The cross-promotion component (AdInHouse), set by the scene builder. While it is null every
    // call the manager would make through it is skipped.
    engine::Ref<InHousePromotion> inhouseAds;
    bool isInHouseAdReady = false;
    bool isHairDrierStart = false;
    bool isPageChangeReady = false;

    // Delay of a deferred character save. Read once in Awake to build the save wait.
    int saveDelayInSeconds = 5;

    // The current character's record holder. Shared, because a built-in holder is owned by
    // engine::Resources and is unloaded on the way home.
    const std::shared_ptr<CharacterDataHolder>& currentCharacterData() const { return currentCharacterData_; }
    // What the holder holds now is taken as what her file holds (it was just read, or is her
    // built-in start): SaveCurrentCharacterDataIfChanged writes only what differs from it.
    void SetCurrentCharacterData(std::shared_ptr<CharacterDataHolder> holder);
    // True when the holder is the character's built-in one (she had no save file).
    bool characterDataUsedFromResources() const { return characterDataUsedFromResources_; }
    void SetCharacterDataUsedFromResources(bool fromResources) { characterDataUsedFromResources_ = fromResources; }

    // Called by the character-selection screen each time it starts: counts launches and
    // writes the game record on the first call of the run.
    void GameStart();

    // Writes the current record to the file named by selectedCharacterID, now or after the
    // save wait. A new call, deferred or immediate, cancels a deferred save still waiting.
    void SaveCurrentCharacterData(bool immediateSave);
    // SaveCurrentCharacterData(true), but only when the look was styled (isCharacterDataUpdate)
    // and the record differs from what was last saved or made current: the salon calls it on
    // every pause and on the way out, which come often and must not rewrite an unchanged file.
    // True when it wrote.
    bool SaveCurrentCharacterDataIfChanged();
    // Writes gameData now.
    void SaveGameData();

    // Makes character `characterId` the chosen one: her save file when there is a readable one,
    // else her built-in starting record. False (logged, no current record) when neither exists.
    bool LoadCharacterRecord(int characterId);

    // A deferred save is waiting.
    bool savePending() const { return pendingSave_.IsRunning(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine SaveAfterWait(std::string name, std::shared_ptr<CharacterDataHolder> holder);

    std::shared_ptr<CharacterDataHolder> currentCharacterData_;
    // The current record's text as its file last received or gave it (see above).
    std::string savedCharacterText_;
    bool characterDataUsedFromResources_ = false;
    engine::RoutineHandle pendingSave_;
    // This run's launch is in the record. Kept apart from gameLoadTimes, which the resume
    // screen's exit lowers: the live manager lasts the whole run, so a run counts once.
    bool launchCounted_ = false;
    engine::WaitForSeconds saveWait_{5.0};
};

}  // namespace tresselle
