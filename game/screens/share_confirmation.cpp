/*
 * Keeps one confirmation note alive across scene loads and shows it whenever the share sheet's
 * hook reports a saved name. The first instance to wake registers the hook. Each call of Show
 * fills in the text, pops the note in, plays a sound and restarts the timer that hides the note
 * again.
 */
#include "game/screens/share_confirmation.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/share_sheet.h"
#include "engine/scene/catalogue.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

void ShareConfirmation::Awake() {
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(&gameObject());
    engine::ShareSheet::SetConfirmationHook([](const std::string& name) {
        if (instance) instance->Show(name);
    });
    if (note) note->SetActive(false);
}

void ShareConfirmation::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here; without this test it would clear the
    // live instance and its hook.
    if (instance != this) return;
    instance = nullptr;
    engine::ShareSheet::SetConfirmationHook(nullptr);
}

void ShareConfirmation::Show(const std::string& savedName) {
    if (message) message->text = engine::Catalogue::Format("share.saved", {savedName});
    if (note) {
        note->SetActive(true);
        engine::Transform& t = note->transform();
        engine::Tweens::Kill(&t);
        t.SetLocalScale(engine::Vec3(0.6f, 0.6f, 1.0f));
        engine::Tweens::Scale(t, engine::Vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    }
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::Camera, 1.0f, AudioManager::AudioType::Sound);
    // An earlier timer still running would hide the note too soon after a second save.
    hide_.Stop();
    hide_ = StartRoutine(HideLater());
}

engine::Routine ShareConfirmation::HideLater() {
    co_await engine::WaitRealtime(showSeconds);
    if (note) note->SetActive(false);
}

}  // namespace tresselle
