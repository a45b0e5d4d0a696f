#pragma once
// UiResume: the resume-or-restart screen of a character whose look was saved. Shown by the
// character-selection screen with the loaded record already current. Each time it is shown it
// creates two previews from "MainMenuCharacter/<selectedCharacterID>": the fresh look (restart)
// and the saved look (resume), and pops both halves in; hiding it destroys the previews.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class UiResume : public engine::Component {
public:
    engine::Ref<engine::SceneObject> characterSelectionCanvas;
    engine::Ref<engine::SceneObject> restartCharacter;
    engine::Ref<engine::SceneObject> resumeCharacter;
    engine::Ref<engine::SceneObject> restartCharacterParent;
    engine::Ref<engine::SceneObject> resumeCharacterParent;
    engine::Ref<engine::SceneObject> char1;
    engine::Ref<engine::SceneObject> char2;

    void RestartCharacterButtonClick();
    void ResumeCharacterButtonClick();
    void OnExitButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SceneObject* CreatePreview(const engine::Ref<engine::SceneObject>& parent, int state);
    static void GoToSalon();
};

}  // namespace tresselle
