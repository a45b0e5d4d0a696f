/*
 * Builds two copies of the selected character, one under a restart half and one under a resume
 * half, whenever the screen is enabled, and destroys them when it is disabled. Either choice plays
 * its sounds and goes to the salon scene through the fade; restarting first marks the record as
 * not updated and saves it. Leaving switches the selection canvas on and this screen off.
 */
#include "game/character/ui_resume.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_manager.h"
#include "game/character/resume_character_controller.h"
#include "game/core/game_manager.h"
#include "game/screens/fade_screen.h"

namespace tresselle {

namespace {

void Play(SoundData::EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

}  // namespace

void UiResume::OnEnable() {
    // Set to zero on every showing, since an earlier one leaves the halves at 1 and the 0.7-second
    // pop has to start from nothing.
    if (restartCharacter) restartCharacter->transform().SetLocalScale(engine::Vec3(0.0f));
    if (resumeCharacter) resumeCharacter->transform().SetLocalScale(engine::Vec3(0.0f));
    char1 = CreatePreview(restartCharacterParent, static_cast<int>(CharacterState::Restart));
    char2 = CreatePreview(resumeCharacterParent, static_cast<int>(CharacterState::Resume));
    if (restartCharacter) engine::Tweens::Scale(restartCharacter->transform(), engine::Vec3(1.0f), 0.7f);
    if (resumeCharacter) engine::Tweens::Scale(resumeCharacter->transform(), engine::Vec3(1.0f), 0.7f);
}

engine::SceneObject* UiResume::CreatePreview(const engine::Ref<engine::SceneObject>& parent, int state) {
    const int id = GameManager::instance ? GameManager::instance->selectedCharacterID : 0;
    auto tmpl = engine::Resources::Load<engine::Template>("MainMenuCharacter/" + std::to_string(id));
    // An id without a template gives a null preview, and its half still pops in, empty. Returning
    // before BeginBuild also keeps the build calls paired.
    if (!tmpl) return nullptr;
    // The state goes in during the build, before the copy wakes and long before its first frame.
    engine::World::Get().BeginBuild();
    engine::SceneObject* copy = engine::Instantiate(*tmpl, parent ? &parent->transform() : nullptr);
    if (auto* c = copy->GetComponent<ResumeCharacterController>()) c->characterState = static_cast<CharacterState>(state);
    engine::World::Get().EndBuild();
    return copy;
}

void UiResume::OnDisable() {
    if (char1) engine::Destroy(char1.get());
    if (char2) engine::Destroy(char2.get());
    char1 = nullptr;
    char2 = nullptr;
}

void UiResume::GoToSalon() {
    FadeScreen::FadeOut([] {
        engine::SceneManager::LoadScene(2);
        FadeScreen::FadeIn(nullptr);
    });
}

void UiResume::ResumeCharacterButtonClick() {
    Play(SoundData::EAudio::Smile3);
    Play(SoundData::EAudio::ClickEntryExit);
    GoToSalon();
}

void UiResume::RestartCharacterButtonClick() {
    Play(SoundData::EAudio::Smile3);
    Play(SoundData::EAudio::ClickEntryExit);
    if (GameManager::instance && GameManager::instance->currentCharacterData()) {
        // The flag has to be cleared before the save, and both before the scene change. With no
        // current record the salon is opened all the same.
        GameManager::instance->currentCharacterData()->characterData.isCharacterDataUpdate = false;
        GameManager::instance->SaveCurrentCharacterData(true);
    }
    GoToSalon();
}

void UiResume::OnExitButtonClick() {
    Play(SoundData::EAudio::ClickEntryExit);
    GameManager::gameLoadTimes -= 1;
    if (characterSelectionCanvas) characterSelectionCanvas->SetActive(true);
    // Switching this object off runs OnDisable, which destroys the two previews.
    gameObject().SetActive(false);
}

}  // namespace tresselle
