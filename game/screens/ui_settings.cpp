/*
 * Keeps the settings switches in step with the stored values and the ad consent, and sends links
 * and sharing through the grown-ups' gate. Awake repairs the stored values, shows them, attaches
 * the handlers, subscribes to consent changes and then hides the pop-up. From then on a touch on
 * the sound switch writes the preference here, the music switch leaves the change to BgMusic and
 * reads the value back, and the adverts switch is redrawn by the consent listener.
 */
#include "game/screens/ui_settings.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/share_sheet.h"
#include "engine/scene/catalogue.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ads/ad_manager.h"
#include "game/audio/audio_manager.h"
#include "game/audio/back_ground_music.h"

namespace tresselle {

namespace {

bool IsOff(const char* key) { return engine::Preferences::GetInt(key) != 0; }

// A stored switch value other than 0 or 1 counts as off (anything not 0 is off); it is written
// back as 1 so that what is heard and what the switch shows agree.
void NormaliseSwitch(const char* key) {
    if (!engine::Preferences::HasKey(key)) return;
    const int v = engine::Preferences::GetInt(key, 0);
    // A value that is not an integer yields the fallback, so two reads with different fallbacks
    // agree only for a real integer. A stored 7 reads as 7 twice and becomes 1; a stored text
    // reads as 0 and then 1, and is left alone.
    const bool isInt = engine::Preferences::GetInt(key, 0) == engine::Preferences::GetInt(key, 1);
    if (isInt && v != 0 && v != 1) engine::Preferences::SetInt(key, 1);
}

}  // namespace

void UiSettings::Click() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}

void UiSettings::Awake() {
    settingsCanvas = GetComponent<engine::Canvas>();
    NormaliseSwitch("music");
    NormaliseSwitch("sound");
    setMusicStatusSprite();
    setSoundStatusSprite();
    setAdsStatusSprite();
    engine::Ref<UiSettings> self = this;
    // The subscription lasts until OnDestroy, also while the pop-up is hidden, so an answer given
    // elsewhere is already on the switch when the settings open again.
    consentListener_ = AdManager::consentChanged.Subscribe([self] {
        if (self) self->ShowAdsConsent();
    });
    gameObject().SetActive(false);
}

void UiSettings::OnDestroy() { AdManager::consentChanged.Unsubscribe(consentListener_); }

void UiSettings::ShowAdsConsent() {
    // Without an ad manager the switch shows off, the same as a refusal.
    const bool on = AdManager::instance && AdManager::instance->consentGiven();
    if (adsToggle) adsToggle->SetIsOnWithoutNotify(on);
    if (adsToggleImage) adsToggleImage->sprite = on ? onSprite : offSprite;
}

void UiSettings::setAdsStatusSprite() {
    ShowAdsConsent();
    if (adsToggle) {
        engine::Ref<UiSettings> self = this;
        engine::BindToggle(adsToggle.get(), "UiSettings.OnAdsConsentButtonClick()", [self](bool) {
            if (self) self->OnAdsConsentButtonClick();
        });
    }
}

void UiSettings::OnAdsConsentButtonClick() {
    Click();
    // The switch shows the answer, not the touch: only the consent question changes it.
    ShowAdsConsent();
    if (AdManager::instance) AdManager::instance->AskGrownUpForConsent();
}

void UiSettings::setMusicStatusSprite() {
    const bool off = IsOff("music");
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(!off);
    if (musicToggleImage) musicToggleImage->sprite = off ? offSprite : onSprite;
    // Attached only after the switch shows the stored value, so setting it runs no handler.
    if (musicToggle) {
        engine::Ref<UiSettings> self = this;
        engine::BindToggle(musicToggle.get(), "UiSettings.StopMusic()", [self](bool) {
            if (self) self->StopMusic();
        });
    }
}

void UiSettings::setSoundStatusSprite() {
    const bool off = IsOff("sound");
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(!off);
    if (soundToggleImage) soundToggleImage->sprite = off ? offSprite : onSprite;
    if (soundToggle) {
        engine::Ref<UiSettings> self = this;
        engine::BindToggle(soundToggle.get(), "UiSettings.StopSound()", [self](bool) {
            if (self) self->StopSound();
        });
    }
}

void UiSettings::StopMusic() {
    Click();
    if (AudioManager::Instance && AudioManager::Instance->BgMusic) AudioManager::Instance->BgMusic->StopBgMusic();
    // The picture is read back from the preference after StopBgMusic has run. Nothing is written
    // here, so without a BgMusic the picture keeps showing the stored state.
    if (musicToggleImage) musicToggleImage->sprite = IsOff("music") ? offSprite : onSprite;
}

// Flips the stored value: anything but 0 becomes 0, and 0 becomes 1. When switching on, the click
// comes after the write, so it is played with sound already enabled; switching off plays no click.
void UiSettings::StopSound() {
    if (IsOff("sound")) {
        engine::Preferences::SetInt("sound", 0);
        if (soundToggleImage) soundToggleImage->sprite = onSprite;
        Click();
    } else {
        engine::Preferences::SetInt("sound", 1);
        if (soundToggleImage) soundToggleImage->sprite = offSprite;
    }
}

void UiSettings::OnCloseButtonClick() {
    Click();
    gameObject().SetActive(false);
}

void UiSettings::OnLanguageButtonClick() {
    Click();
    if (languageList) languageList->SetActive(true);
}

void UiSettings::RateUsButtonClick() {
    Click();
    // The link is copied into the action, which therefore works even if the settings are gone by
    // then. Without a gate the button only clicks.
    if (askGrownUp) askGrownUp([link = androidRateUsLink] { engine::Application::OpenURL(link); });
}

void UiSettings::MoreAppsButtonClick() {
    Click();
    if (askGrownUp) askGrownUp([link = androidMoreAppsLink] { engine::Application::OpenURL(link); });
}

void UiSettings::ShareApplication() {
    Click();
    if (!askGrownUp) return;
    engine::Ref<UiSettings> self = this;
    askGrownUp([self] {
        // The gate can be passed long after the touch. The routine starts only if this component
        // still exists and is enabled, so closing the settings in the meantime cancels the share.
        if (self && self->isActiveAndEnabled()) self->StartRoutine(self->ShareRoutine());
    });
}

engine::Routine UiSettings::ShareRoutine() {
    co_await engine::Wait(0.7);
    engine::ShareRequest request;
    request.subject = engine::Catalogue::Get("share.subject");
    request.text = engine::Catalogue::Get("share.text");
    request.link = androidRateUsLink;
    engine::Ref<UiSettings> self = this;
    // The share sheet may answer after this object is destroyed; the guarded reference then drops
    // the result.
    engine::ShareSheet::Share(request, [self](engine::ShareResult result, const std::string& target) {
        if (self) self->ShareCallback(engine::ShareResultName(result), target);
    });
}

// The outcome only goes to the log; no state depends on whether the share succeeded.
void UiSettings::ShareCallback(const std::string& result, const std::string& shareTarget) {
    engine::Log::Info("Share result: " + result + ", selected app: " + shareTarget);
}

}  // namespace tresselle
