#pragma once
// LevelChanger: a page fader driven by an animator whose "FadeOut" animation ends with an
// event calling OnFadeComplete. FadeToLevel only plays the animation: a screen that uses it
// loads its level itself. FadeToGalleryPage switches a panel on or off when the fade ends.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class LevelChanger : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Ref<engine::Animator> animator;
    int levelToLoad = 0;
    bool isGalleryPage = false;
    bool isGalleryActive = false;
    engine::Ref<engine::SceneObject> galleryPanel;

    void FadeToLevel(int levelIndex);
    void FadeToGalleryPage(engine::SceneObject* panel, bool isActive);
    void OnFadeComplete();

    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
};

}  // namespace tresselle
