/*
 * Runs the menu and carries a chosen character into the resume screen or the salon. A character
 * button stores the id in GameManager and starts a fade; the fade's callback makes her record
 * current, and the result decides between staying here, opening the resume canvas and loading
 * scene 2. FadeIn follows in all three cases, as the curtain would otherwise stay closed.
 */
#include "game/screens/ui_character_selection.h"

#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_manager.h"
#include "game/audio/audio_manager.h"
#include "game/audio/back_ground_music.h"
#include "game/core/character_data_holder.h"
#include "game/core/file_handler.h"
#include "game/core/game_manager.h"
#include "game/screens/fade_screen.h"

namespace tresselle {

namespace {

void Play(SoundData::EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

}  // namespace

// Each path past the manager check sets both the record and the used-from-resources flag, so a
// failed call leaves a null record rather than the previous character's. The save file is tried
// first: with 5 hair entries saved against 6 built in, it is passed over and the built-in record
// is used. With no built-in record to compare against, a readable save is accepted as it is.
bool MakeCharacterRecordCurrent(int id) {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    const std::string name = std::to_string(id);
    // Without her figure there is nobody to style, whatever save file lies under her id: the
    // salon would open without a character.
    if (!engine::Resources::Load<engine::Template>("GameplayCharacter/" + name)) {
        gm->SetCharacterDataUsedFromResources(false);
        gm->SetCurrentCharacterData(nullptr);
        engine::Log::Error("MENU: there is no character " + name);
        return false;
    }
    auto builtIn = engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_" + name);
    if (std::optional<CharacterData> saved = FileHandler::LoadData<CharacterData>(name)) {
        // A record whose hair list does not match her strands was written for someone else (or
        // copied over): showing it would put another character's hair on her.
        if (!builtIn || saved->hairDatas.size() == builtIn->characterData.hairDatas.size()) {
            gm->SetCharacterDataUsedFromResources(false);
            auto holder = std::make_shared<CharacterDataHolder>();
            holder->characterData = std::move(*saved);
            gm->SetCurrentCharacterData(std::move(holder));
            return true;
        }
        engine::Log::Warning("MENU: save file " + name + " does not fit character " + name + "; starting fresh");
    }
    if (builtIn) {
        gm->SetCharacterDataUsedFromResources(true);
        gm->SetCurrentCharacterData(std::move(builtIn));
        return true;
    }
    gm->SetCharacterDataUsedFromResources(false);
    gm->SetCurrentCharacterData(nullptr);
    engine::Log::Error("MENU: no record for character " + name);
    return false;
}

void UiCharacterSelection::OnEnable() {
    if (AudioManager::Instance && AudioManager::Instance->BgMusic)
        AudioManager::Instance->BgMusic->ChangeBGMusic(SoundData::EAudio::Background);
    Play(SoundData::EAudio::Smile1);
}

void UiCharacterSelection::Start() {
    engine::Log::Info("MENU: shown");
    // The presence of the key marks the first run, not its value. It is written when the pop-up is
    // shown, not when it is answered.
    if (!engine::Preferences::HasKey("welcome")) {
        engine::Preferences::SetInt("welcome", 1);
        if (welcomePopUp) welcomePopUp->SetActive(true);
    }
    if (GameManager::instance) GameManager::instance->GameStart();
}

// Tested every frame while the menu is active, so a question held back by the curtain or the
// welcome is asked once both are gone.
void UiCharacterSelection::Update() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->consentWaitsForGrownUp() || !AdManager::grownUpsGate) return;
    // Not over the curtain or the first run's welcome: the question comes once the menu is clear.
    if (FadeScreen::IsBusy() || (welcomePopUp && welcomePopUp->activeSelf())) return;
    ads->AskGrownUpForConsent();
}

void UiCharacterSelection::OnPlayButtonClick(int a_CharacterId) {
    Play(SoundData::EAudio::Smile2);
    Play(SoundData::EAudio::CharacterSelection);
    if (!GameManager::instance) return;
    GameManager::instance->selectedCharacterID = a_CharacterId;
    // The screen may be destroyed before the fade calls back; the reference then tests false and
    // nothing is opened.
    engine::Ref<UiCharacterSelection> self = this;
    FadeScreen::FadeOut([self, a_CharacterId] {
        if (self) self->OpenChosenCharacter(a_CharacterId);
    });
}

void UiCharacterSelection::OpenChosenCharacter(int a_CharacterId) {
    if (!MakeCharacterRecordCurrent(a_CharacterId)) {
        // Nothing to style: stay on the menu.
        FadeScreen::FadeIn(nullptr);
        return;
    }
    // Reading the record without a null test relies on MakeCharacterRecordCurrent, which returns
    // true only after handing GameManager a non-null record. Without a resume canvas, a saved look
    // goes straight to the salon too.
    if (GameManager::instance->currentCharacterData()->characterData.isCharacterDataUpdate && resumeCanvas) {
        resumeCanvas->SetActive(true);
        gameObject().SetActive(false);
        FadeScreen::FadeIn(nullptr);
        return;
    }
    engine::SceneManager::LoadScene(2);
    FadeScreen::FadeIn(nullptr);
}

void UiCharacterSelection::OnSettingsButtonClick() {
    Play(SoundData::EAudio::ClickEntryExit);
    if (settingsCanvas) settingsCanvas->SetActive(true);
}

void UiCharacterSelection::OnGalleryButtonClick() {
    // The menu hides itself only when there is a gallery to take its place; otherwise the player
    // would face an empty screen.
    if (galleryPanel) {
        gameObject().SetActive(false);
        galleryPanel->SetActive(true);
    }
    Play(SoundData::EAudio::ClickEntryExit);
}

void UiCharacterSelection::OnExitButtonClick() {
    Play(SoundData::EAudio::ClickEntryExit);
    if (exitPopUp) exitPopUp->SetActive(true);
}

void UiCharacterSelection::MoreAppsButtonClick() {
    Play(SoundData::EAudio::ClickEntryExit);
    if (!askGrownUp) return;
    // The action holds its own copy of the link, so it does not need this screen to exist when the
    // gate is passed.
    askGrownUp([link = moreAppsLink] { engine::Application::OpenURL(link); });
}

}  // namespace tresselle
