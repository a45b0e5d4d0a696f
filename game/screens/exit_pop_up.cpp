#include "game/screens/exit_pop_up.h"

#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_manager.h"

namespace tresselle {

namespace {
void Click() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}
}  // namespace

void ExitPopUp::Awake() {
    engine::Ref<ExitPopUp> self = this;
    if (yesButton) engine::BindClick(yesButton.get(), "ExitPopUp.OnYesButtonClick()", [self] {
        if (self) self->OnYesButtonClick();
    });
    if (noButton) engine::BindClick(noButton.get(), "ExitPopUp.OnNoButtonClick()", [self] {
        if (self) self->OnNoButtonClick();
    });
}

void ExitPopUp::OnYesButtonClick() {
    Click();
    // The record is written now as well as on the way out, so a platform that ends the
    // process without a last pause loses nothing.
    if (GameManager::instance) GameManager::instance->SaveGameData();
    engine::Application::Quit();
}

void ExitPopUp::OnNoButtonClick() {
    Click();
    gameObject().SetActive(false);
}

}  // namespace tresselle
