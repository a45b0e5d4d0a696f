/*
 * Clears the age toggles at the start, recomputes the submit button's state on each toggle change,
 * and hides the whole object on submit.
 */
#include "game/screens/ui_welcome.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

void UiWelcome::Start() {
    // Set without notifying, so this clearing does not run the toggles' change listeners.
    for (auto& t : ageToggles)
        if (t) t->SetIsOnWithoutNotify(false);
}

void UiWelcome::OnAgeValueChanged() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
    bool anyOn = false;
    // A single chosen age is enough; empty entries count as off.
    for (auto& t : ageToggles) anyOn = anyOn || (t && t->isOn());
    if (submitButton) submitButton->interactable = anyOn;
}

void UiWelcome::OnAgeSubmitButtonClick() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
    gameObject().SetActive(false);
}

}  // namespace tresselle
