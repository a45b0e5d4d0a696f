#include "game/core/game_manager.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/scene/resources.h"
#include "game/core/data_helper.h"
#include "game/core/file_handler.h"

namespace tresselle {
namespace {

// The stored game record (or a fresh one) becomes the live manager's.
void LoadGameDataIntoInstance() {
    if (GameManager::instance) GameManager::instance->gameData = DataHelper::Load();
}

}  // namespace

void GameManager::Awake() {
    if (instance && instance != this) {
        // A later scene brought a second manager: it goes, the live one keeps its state. The
        // steps below still run for it, as they always have.
        engine::Destroy(&gameObject());
    } else {
        instance = this;
        LoadGameDataIntoInstance();
        if (inhouseAds) inhouseAds->ReadTextFile();
        engine::World::Get().DontDestroyOnLoad(&gameObject());
    }
    engine::Input::SetMultiTouchEnabled(false);
    engine::Log::SetEnabled(_isDebugEnabled);
    // Built once: a later change of saveDelayInSeconds does not move deferred saves.
    saveWait_ = engine::WaitForSeconds{static_cast<double>(static_cast<float>(saveDelayInSeconds))};
    engine::Log::Info(engine::Application::persistentDataPath());
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::OnApplicationPause(bool paused) {
    // Only the live manager's record is the game's: a copy destroyed at the end of this frame
    // holds a fresh record that must not replace the stored one.
    if (paused && instance == this) DataHelper::Save(gameData);
}

void GameManager::GameStart() {
    const bool firstOfRun = !launchCounted_;
    if (firstOfRun) {
        launchCounted_ = true;
        ++gameData.timesPlayed;
        DataHelper::Save(gameData);
    }
    ++gameLoadTimes;
    if (firstOfRun && gameData.timesPlayed == 1) engine::Log::Info("Show welcome");
    if (!gameData.isInHouseAdClicked && isInHouseAdReady && inhouseAds && inhouseAds->hasAdImage() &&
        gameLoadTimes % 3 == 0)
        inhouseAds->ShowInHouseAdCanvas();
}

void GameManager::SetCurrentCharacterData(std::shared_ptr<CharacterDataHolder> holder) {
    currentCharacterData_ = std::move(holder);
    savedCharacterText_ = currentCharacterData_ ? ToJsonText(currentCharacterData_->characterData) : std::string();
}

bool GameManager::SaveCurrentCharacterDataIfChanged() {
    // A look nobody styled yet (her strands only filled in their entries) is not the child's
    // work: it is written by home, not by every pause.
    if (!currentCharacterData_ || !currentCharacterData_->characterData.isCharacterDataUpdate ||
        ToJsonText(currentCharacterData_->characterData) == savedCharacterText_)
        return false;
    SaveCurrentCharacterData(true);
    return true;
}

void GameManager::SaveCurrentCharacterData(bool immediateSave) {
    pendingSave_.Stop();
    const std::string name = std::to_string(instance ? instance->selectedCharacterID : selectedCharacterID);
    if (!currentCharacterData_) {
        engine::Log::Warning("GameManager: no current character record to save for character " + name);
        return;
    }
    if (immediateSave) {
        if (FileHandler::SaveData(name, currentCharacterData_->characterData))
            savedCharacterText_ = ToJsonText(currentCharacterData_->characterData);
        return;
    }
    pendingSave_ = StartRoutine(SaveAfterWait(name, currentCharacterData_));
}

engine::Routine GameManager::SaveAfterWait(std::string name, std::shared_ptr<CharacterDataHolder> holder) {
    co_await saveWait_;
    // The holder is shared, so whatever was edited during the wait is written.
    if (FileHandler::SaveData(name, holder->characterData) && holder == currentCharacterData_)
        savedCharacterText_ = ToJsonText(holder->characterData);
}

void GameManager::SaveGameData() { DataHelper::Save(gameData); }

bool GameManager::LoadCharacterRecord(int characterId) {
    selectedCharacterID = characterId;
    const std::string id = std::to_string(characterId);
    if (std::optional<CharacterData> saved = FileHandler::LoadData<CharacterData>(id)) {
        SetCharacterDataUsedFromResources(false);
        auto holder = std::make_shared<CharacterDataHolder>();
        holder->characterData = std::move(*saved);
        SetCurrentCharacterData(std::move(holder));
        return true;
    }
    if (std::shared_ptr<CharacterDataHolder> builtIn =
            engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_" + id)) {
        SetCharacterDataUsedFromResources(true);
        SetCurrentCharacterData(std::move(builtIn));
        return true;
    }
    // Keeping the previous character's record would let it be saved under this id.
    SetCharacterDataUsedFromResources(false);
    SetCurrentCharacterData(nullptr);
    engine::Log::Error("GameManager: no record for character " + id);
    return false;
}

}  // namespace tresselle
