/*
 * Marks the language in use, switches to another and picks the language for a start.
 * ChooseLanguage loads the catalogue, stores the code, repaints the buttons and closes the list;
 * StartLanguage reads the same preference key and puts it ahead of the system's tags.
 */
#include "game/screens/ui_language_list.h"

#include "engine/core/scene_object.h"
#include "engine/platform/preferences.h"
#include "engine/platform/system_language.h"
#include "engine/scene/catalogue.h"
#include "engine/ui/graphic.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

// The list starts hidden; activating it later runs OnEnable, which marks the current language
// afresh.
void UiLanguageList::Awake() { gameObject().SetActive(false); }

void UiLanguageList::OnEnable() { ShowChosen(); }

void UiLanguageList::ShowChosen() {
    const std::string& current = engine::Catalogue::language();
    // Buttons and codes pair up by index, and the shorter list ends the loop.
    for (std::size_t i = 0; i < buttonImages.size() && i < codes.size(); ++i)
        if (buttonImages[i]) buttonImages[i]->sprite = codes[i] == current ? chosenSprite : normalSprite;
}

void UiLanguageList::ChooseLanguage(const std::string& a_Code) {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
    // A code whose catalogue fails to load leaves the stored choice untouched and the list open.
    if (!engine::Catalogue::Load(a_Code)) return;
    engine::Preferences::SetString(engine::Catalogue::kPreferenceKey, a_Code);
    // Kept at once: a choice made just before the tablet is switched off still holds.
    engine::Preferences::Save();
    ShowChosen();
    gameObject().SetActive(false);
}

void UiLanguageList::OnCloseButtonClick() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
    gameObject().SetActive(false);
}

std::string StartLanguage() {
    std::vector<std::string> wanted;
    const std::string stored = engine::Preferences::GetString(engine::Catalogue::kPreferenceKey);
    if (!stored.empty()) wanted.push_back(stored);
    for (std::string& tag : engine::SystemLanguageTags()) wanted.push_back(std::move(tag));
    return engine::Catalogue::Choose(wanted);
}

}  // namespace tresselle
