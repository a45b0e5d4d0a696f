/*
 * Both fades fire the same animator trigger, and the flag set beforehand decides what the
 * animation's closing event does. A level fade ends with nothing further; a gallery fade restarts
 * this object and then switches the stored panel.
 */
#include "game/screens/level_changer.h"

#include "engine/core/scene_object.h"

namespace tresselle {

void LevelChanger::FadeToLevel(int levelIndex) {
    isGalleryPage = false;
    levelToLoad = levelIndex;
    if (animator) animator->SetTrigger("FadeOut");
}

void LevelChanger::FadeToGalleryPage(engine::SceneObject* panel, bool isActive) {
    isGalleryPage = true;
    if (animator) animator->SetTrigger("FadeOut");
    galleryPanel = panel;
    isGalleryActive = isActive;
}

void LevelChanger::OnFadeComplete() {
    if (!isGalleryPage) return;
    // Switching the object off and on restarts its animator from the default state.
    gameObject().SetActive(false);
    gameObject().SetActive(true);
    if (galleryPanel) galleryPanel->SetActive(isGalleryActive);
}

bool LevelChanger::OnAnimationEvent(const engine::AnimationEvent& event) {
    // Only this event name is claimed; any other returns false and changes nothing.
    if (event.function != "OnFadeComplete") return false;
    OnFadeComplete();
    return true;
}

}  // namespace tresselle
