#pragma once
// UiSettings: the settings pop-up: the music and sound switches (their pictures follow the
// stored "music" and "sound" values, 0 on, anything else off), rate, more apps and share the
// app, and the language button that opens the list of languages. Every way out of the game
// (the links and the share sheet) first asks a grown-up.
// The adverts switch shows whether a grown-up allowed ads; touching it asks the ad network's
// consent question again, behind the grown-ups' gate, and the switch follows the answer.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"

namespace engine {
class Toggle;
class Image;
class Canvas;
}  // namespace engine

namespace tresselle {

class UiSettings : public engine::Component {
public:
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Image> musicToggleImage;
    engine::Ref<engine::Image> soundToggleImage;
    engine::Ref<engine::Toggle> adsToggle;
    engine::Ref<engine::Image> adsToggleImage;
    engine::SpritePtr onSprite;
    engine::SpritePtr offSprite;
    std::string androidRateUsLink = "market://details?id=com.tresselle.salon";
    std::string androidMoreAppsLink = "https://play.google.com/store/apps/developer?id=Tresselle";
    engine::Ref<engine::Canvas> settingsCanvas;
    // The list of languages the language button opens.
    engine::Ref<engine::SceneObject> languageList;
    // Runs the action after a grown-up passed the gate; without one nothing leaves the game.
    std::function<void(std::function<void()>)> askGrownUp;

    void StopMusic();
    void StopSound();
    void OnCloseButtonClick();
    void OnLanguageButtonClick();
    void RateUsButtonClick();
    void MoreAppsButtonClick();
    void ShareApplication();
    void ShareCallback(const std::string& result, const std::string& shareTarget);
    void setMusicStatusSprite();
    void setSoundStatusSprite();
    void OnAdsConsentButtonClick();
    void setAdsStatusSprite();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowAdsConsent();
    engine::Routine ShareRoutine();
    engine::ListenerId consentListener_ = 0;
    void Click();
};

}  // namespace tresselle
