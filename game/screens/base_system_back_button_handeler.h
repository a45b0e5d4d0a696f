#pragma once
// The back key (Escape on the desktop). Every open pop-up is listed in the order it opened; a
// press closes the newest one, and with none open the screen's own handler decides (the menu
// asks to quit, the salon goes home). One press closes exactly one pop-up. While the curtain is
// up for a scene change the key is ignored, so it can never start a second change.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace tresselle {

class BaseSystemBackButtonHandeler : public engine::Component {
public:
    // Raised by the PopUp markers. The do-nothing first listener keeps raising always safe.
    static inline engine::Event<engine::SceneObject*> addPopUpEvent = [] {
        engine::Event<engine::SceneObject*> e;
        e.Subscribe([](engine::SceneObject*) {});
        return e;
    }();
    static inline engine::Event<engine::SceneObject*> removePopUpEvent = [] {
        engine::Event<engine::SceneObject*> e;
        e.Subscribe([](engine::SceneObject*) {});
        return e;
    }();

    std::vector<engine::Ref<engine::SceneObject>> activePopUps;

    void AddPopUp(engine::SceneObject* popup);
    void RemovePopUp(engine::SceneObject* popup);
    virtual void DoWorkAsNeeded() {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Takes the newest pop-up off the list and closes it; false when none is open.
    bool CloseNewestPopUp();

private:
    engine::ListenerId addListener_ = 0;
    engine::ListenerId removeListener_ = 0;
};

class HomeScreenSystemBackButtonHandeler : public BaseSystemBackButtonHandeler {
public:
    engine::Ref<engine::SceneObject> quitGamePop;
    void DoWorkAsNeeded() override;
};

class GamePlaySystemBackButtonHandeler : public BaseSystemBackButtonHandeler {
public:
    std::string previousSceneName = "MainMenu";
    // With no pop-up open: saves the current character at once and goes home through the fade,
    // as the home button does, so the back key never loses the look she was given.
    void DoWorkAsNeeded() override;
};

}  // namespace tresselle
