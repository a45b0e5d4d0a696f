#pragma once
// FadeScreen: the full-screen curtain every scene change passes through. One persistent
// instance (_Instance); a copy made when the first scene is loaded again destroys its object.
//
//   FadeScreen::FadeOut([] { SceneManager::LoadScene(2); FadeScreen::FadeIn(nullptr); });
//
// FadeOut shows one of the curtain pictures at random and raises the curtain's opacity; FadeIn
// waits fadeInDelay, lowers it, then hides the curtain and its pictures. Both run on unscaled
// time, so a paused time scale or a slow scene load never stalls them. While the curtain is up
// it takes every press, so nothing under it can start a second change.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class OpacityGroup;
}

namespace tresselle {

class FadeScreen : public engine::Component {
public:
    static inline FadeScreen* _Instance = nullptr;

    engine::Ref<engine::OpacityGroup> canvasGroup;
    float fadeInTime = 0.45f;
    float fadeOutTime = 0.35f;
    float fadeInValue = 1.0f;
    float fadeOutValue = 1.0f;
    float fadeInDelay = 0.5f;
    // Alternative pictures shown on the curtain; one is picked for each fade-out.
    std::vector<engine::Ref<engine::SceneObject>> loadingScreenObject;
    // The art of each picture (an image on it), loaded when first needed or by LoadPictures, so
    // that the first frame of the game does not wait for full-screen pictures it does not show.
    std::vector<std::string> pictureArt;

    void LoadPictures();

    // Without a live fade screen nothing happens and the action is not run. A fade-out asked for
    // while another is still running is refused (logged): its action would start a second scene
    // change on top of the first.
    static void FadeOut(std::function<void()> callback);
    static void FadeIn(std::function<void()> callback);

    // A fade-out or fade-in is under way, or the curtain is up between them.
    static bool IsBusy();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class State { Hidden, FadingOut, Covered, FadingIn };
    void DoFadeOut(std::function<void()> callback);
    void DoFadeIn(std::function<void()> callback);

    State state_ = State::Hidden;
    engine::Tween tween_;
};

}  // namespace tresselle
