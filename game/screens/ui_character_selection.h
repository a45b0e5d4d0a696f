#pragma once
// UiCharacterSelection: the menu screen. Each time it becomes active it restarts the menu music
// and smiles; before its first frame it shows the welcome pop-up on the first run after
// installation and calls GameManager::GameStart. A character button fades out, makes her save
// file (or her built-in record) current and opens the resume screen when her look was saved,
// the salon otherwise. When the ad network's consent question has never been answered, the menu
// puts it to a grown-up (behind the gate) once per run, as soon as nothing else is in the way.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class UiCharacterSelection : public engine::Component {
public:
    engine::Ref<engine::SceneObject> resumeCanvas;
    engine::Ref<engine::SceneObject> settingsCanvas;
    // The gallery; without one the gallery button only clicks.
    engine::Ref<engine::SceneObject> galleryPanel;
    engine::Ref<engine::SceneObject> welcomePopUp;
    engine::Ref<engine::SceneObject> exitPopUp;

    // The maker's developer page (configuration).
    std::string moreAppsLink = "https://play.google.com/store/apps/developer?id=Tresselle";
    // Every link out of the game goes through this (the grown-ups' gate); it runs the action only
    // after a pass. Without one, links are not opened at all.
    std::function<void(std::function<void()>)> askGrownUp;

    void OnPlayButtonClick(int a_CharacterId);
    void OnSettingsButtonClick();
    void OnGalleryButtonClick();
    void OnExitButtonClick();
    void MoreAppsButtonClick();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void OpenChosenCharacter(int a_CharacterId);
};

// Makes character `id`'s save file current when it can be read and is hers (one hair entry per
// strand of her built-in record), her built-in record otherwise. False when she has neither.
bool MakeCharacterRecordCurrent(int id);

}  // namespace tresselle
