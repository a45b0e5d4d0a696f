#include "game/screens/base_system_back_button_handeler.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/core/game_manager.h"
#include "game/screens/fade_screen.h"
#include "game/screens/pop_up.h"

namespace tresselle {

void BaseSystemBackButtonHandeler::OnEnable() {
    // The listeners are held by static events that outlive this component, so they go through a
    // checked reference, and OnDisable takes them off again by their ids.
    engine::Ref<BaseSystemBackButtonHandeler> self = this;
    addListener_ = addPopUpEvent.Subscribe([self](engine::SceneObject* p) {
        if (self) self->AddPopUp(p);
    });
    removeListener_ = removePopUpEvent.Subscribe([self](engine::SceneObject* p) {
        if (self) self->RemovePopUp(p);
    });
}

void BaseSystemBackButtonHandeler::OnDisable() {
    addPopUpEvent.Unsubscribe(addListener_);
    removePopUpEvent.Unsubscribe(removeListener_);
}

void BaseSystemBackButtonHandeler::AddPopUp(engine::SceneObject* popup) { activePopUps.emplace_back(popup); }

// Removes the first matching entry; a pop-up that is not listed is ignored, so removing it twice
// does no harm.
void BaseSystemBackButtonHandeler::RemovePopUp(engine::SceneObject* popup) {
    const auto it = std::find_if(activePopUps.begin(), activePopUps.end(),
                                 [popup](const engine::Ref<engine::SceneObject>& p) { return p.get() == popup; });
    if (it != activePopUps.end()) activePopUps.erase(it);
}

void BaseSystemBackButtonHandeler::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (FadeScreen::IsBusy() || engine::SceneManager::loadPending()) return;
    DoWorkAsNeeded();
}

bool BaseSystemBackButtonHandeler::CloseNewestPopUp() {
    // Pop-ups destroyed with their scene part leave dead entries behind; they close nothing.
    while (!activePopUps.empty() && !activePopUps.back()) activePopUps.pop_back();
    if (activePopUps.empty()) return false;
    engine::Ref<engine::SceneObject> last = activePopUps.back();
    const PopUp* marker = last->GetComponent<PopUp>();
    if (marker && marker->onBackKey) {
        // The screen's own way out hides it, and hiding withdraws it from the list; a way out
        // that keeps it open (still busy) keeps it listed for the next press.
        const std::function<void()> back = marker->onBackKey;
        back();
        return true;
    }
    last->SetActive(false);
    RemovePopUp(last.get());
    return true;
}

void HomeScreenSystemBackButtonHandeler::DoWorkAsNeeded() {
    if (CloseNewestPopUp()) return;
    if (quitGamePop) quitGamePop->SetActive(true);
}

void GamePlaySystemBackButtonHandeler::DoWorkAsNeeded() {
    if (CloseNewestPopUp()) return;
    if (GameManager* gm = GameManager::instance; gm && gm->currentCharacterData()) {
        // The save has to come before SetCurrentCharacterData(nullptr), which lets go of the
        // record being saved.
        gm->SaveCurrentCharacterData(true);
        // As on the way home: a built-in starting record edited in the salon is let go, so the
        // next fresh start begins from her real starting look.
        if (gm->characterDataUsedFromResources())
            engine::Resources::Unload("CharacterData/Character_" + std::to_string(gm->selectedCharacterID));
        gm->SetCurrentCharacterData(nullptr);
    }
    // Copied so that the callback, which runs when the fade ends, does not depend on this
    // component still being alive.
    const std::string scene = previousSceneName;
    FadeScreen::FadeOut([scene] {
        engine::SceneManager::LoadScene(scene);
        FadeScreen::FadeIn(nullptr);
    });
    // Without a curtain there is no fade to wait for.
    if (!FadeScreen::_Instance) engine::SceneManager::LoadScene(scene);
}

}  // namespace tresselle
