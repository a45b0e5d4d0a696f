/*
 * Runs the curtain as a small state machine: Hidden, FadingOut, Covered, FadingIn and back to
 * Hidden. The static calls forward to the one live instance, and a single tween drives the opacity
 * in both directions. The caller's action runs when a fade ends, and it is normally the action of
 * the fade-out that loads the scene and asks for the fade-in.
 */
#include "game/screens/fade_screen.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_tweens.h"

namespace tresselle {

void FadeScreen::Awake() {
    if (_Instance && _Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _Instance = this;
    engine::World::Get().DontDestroyOnLoad(&gameObject());
    // Hidden until the first fade-out.
    gameObject().SetActive(false);
}

void FadeScreen::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

bool FadeScreen::IsBusy() { return _Instance && _Instance->state_ != State::Hidden; }

void FadeScreen::FadeOut(std::function<void()> callback) {
    if (!_Instance) return;
    _Instance->DoFadeOut(std::move(callback));
}

void FadeScreen::FadeIn(std::function<void()> callback) {
    if (!_Instance) return;
    _Instance->DoFadeIn(std::move(callback));
}

void FadeScreen::LoadPictures() {
    // Pictures and paths are paired by index, and the shorter list sets the end. Only an image
    // without a sprite is filled, so repeated calls load nothing twice.
    for (std::size_t i = 0; i < loadingScreenObject.size() && i < pictureArt.size(); ++i) {
        if (!loadingScreenObject[i]) continue;
        auto* image = loadingScreenObject[i]->GetComponent<engine::Image>();
        if (image && !image->sprite) image->sprite = engine::Resources::Load<engine::Sprite>(pictureArt[i]);
    }
}

void FadeScreen::DoFadeOut(std::function<void()> callback) {
    // A refused request also drops its callback. A fade-in is not refused: the curtain may be
    // raised again while it is still going down.
    if (state_ == State::FadingOut || state_ == State::Covered) {
        engine::Log::Warning("FADE: a scene change is already under way");
        return;
    }
    // Stops a fade-in that is still running, so that two tweens do not pull at the same opacity.
    tween_.Kill();
    LoadPictures();
    for (auto& picture : loadingScreenObject)
        if (picture) picture->SetActive(false);
    // With no pictures there is no valid index to draw, and the curtain goes up without one.
    if (!loadingScreenObject.empty()) {
        // Index in [0, count).
        const int pick = engine::Random::Range(0, static_cast<int>(loadingScreenObject.size()));
        if (loadingScreenObject[pick]) loadingScreenObject[pick]->SetActive(true);
    }
    gameObject().SetActive(true);
    state_ = State::FadingOut;
    if (!canvasGroup) {
        state_ = State::Covered;
        if (callback) callback();
        return;
    }
    tween_ = engine::UiTweens::Alpha(*canvasGroup, fadeOutValue, fadeOutTime)
                 .SetEase(engine::Ease::Linear)
                 .SetUpdate(true)
                 .OnComplete([this, callback = std::move(callback)] {
                     // The state is set before the callback because the callback may call FadeIn
                     // at once; set afterwards, Covered would overwrite FadingIn. The branch
                     // without a canvasGroup keeps the same order.
                     state_ = State::Covered;
                     if (callback) callback();
                 });
}

void FadeScreen::DoFadeIn(std::function<void()> callback) {
    tween_.Kill();
    state_ = State::FadingIn;
    // Shared by the faded and the immediate path. The state is Hidden before the callback runs, so
    // IsBusy is already false inside it.
    auto done = [this, callback = std::move(callback)] {
        gameObject().SetActive(false);
        state_ = State::Hidden;
        if (callback) callback();
        engine::Log::Info("fade in");
        for (auto& picture : loadingScreenObject)
            if (picture) picture->SetActive(false);
    };
    if (!canvasGroup) {
        done();
        return;
    }
    // The state is FadingIn during the delay too, so IsBusy holds from the request until the
    // curtain is hidden.
    tween_ = engine::UiTweens::Alpha(*canvasGroup, fadeInValue, fadeInTime)
                 .SetEase(engine::Ease::Linear)
                 .SetDelay(fadeInDelay)
                 .SetUpdate(true)
                 .OnComplete(std::move(done));
}

}  // namespace tresselle
