#include "app/check_scenes.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_build.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"

namespace tresselle::app {
namespace {

using engine::Vec2;

// Counts the clicks of the check button. Every click is logged, shown and stored, so a run can
// be checked from its log, its screenshot and its preferences file alike. Escape ends the run:
// under a bare X server there is no window manager to close the window for us.
class ButtonCheck : public engine::Component {
public:
    engine::Ref<engine::Label> countLabel;

    void OnCheckButtonClick() {
        ++clicks_;
        engine::Log::Info("CHECK: button clicked " + std::to_string(clicks_));
        if (countLabel) countLabel->text = std::to_string(clicks_);
        engine::Preferences::SetInt("checkButtonClicks", clicks_);
    }

protected:
    void Update() override {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) engine::Application::Quit();
    }

private:
    int clicks_ = 0;
};

void BuildButtonCheckScene() {
    engine::SceneObject* cam = engine::World::Get().Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0.93f, 0.95f, 0.98f, 1.0f};

    engine::Canvas* canvas = engine::CreateCanvas("CheckCanvas");
    engine::Transform& root = canvas->transform();
    const Vec2 centre{0.5f, 0.5f};

    engine::Label* count = engine::CreateLabel("ClickCount", root, centre, centre, {0, 420}, {800, 200}, "0", 160);
    count->raycastTarget = false;

    // Big enough that a centred click lands well inside it on any portrait window.
    engine::Button* button = engine::CreateButton("CheckButton", root, centre, centre, {0, 0}, {640, 400}, nullptr,
                                                  engine::Color(0.30f, 0.62f, 0.86f, 1.0f));
    engine::Label* caption = engine::CreateLabel("Caption", button->transform(), centre, centre, {0, 0}, {600, 300},
                                                 "Tap", 120);
    caption->color = {1, 1, 1, 1};
    caption->raycastTarget = false;

    auto* check = canvas->gameObject().AddComponent<ButtonCheck>();
    check->countLabel = count;
    engine::Ref<ButtonCheck> target = check;
    engine::BindClick(button, "ButtonCheck.OnCheckButtonClick()", [target] {
        if (target) target->OnCheckButtonClick();
    });
}

// Every frame writes version n + 1 of the game record (inHouseAdNumber), of character 0's
// record (hatID) and of the setting "saveCheck", n being the highest already stored, so the
// versions on disk only ever grow and each file shows which write it came from.
class SaveCheck : public engine::Component {
protected:
    void Start() override {
        GameManager* gm = GameManager::instance;
        if (!gm || (!gm->currentCharacterData() && !gm->LoadCharacterRecord(0))) {
            engine::Log::Error("CHECK: no game manager or no record for character 0");
            engine::Application::Quit();
            return;
        }
        const CharacterData& c = gm->currentCharacterData()->characterData;
        version_ = std::max({c.hatID, gm->gameData.inHouseAdNumber, engine::Preferences::GetInt("saveCheck")});
    }
    void Update() override {
        GameManager* gm = GameManager::instance;
        if (!gm || !gm->currentCharacterData()) return;
        ++version_;
        CharacterData& c = gm->currentCharacterData()->characterData;
        c.isCharacterDataUpdate = true;
        c.isHatIdUpdate = true;
        c.hatID = version_;
        gm->SaveCurrentCharacterData(true);
        gm->gameData.inHouseAdNumber = version_;
        gm->SaveGameData();
        engine::Preferences::SetInt("saveCheck", version_);
    }

private:
    int version_ = 0;
};

void BuildSaveCheckScene() {
    CreatePersistentManagers();
    engine::World::Get().Create("SaveCheck")->AddComponent<SaveCheck>();
}

}  // namespace

void RegisterCheckScenes() {
    engine::SceneManager::Register(kButtonCheckScene, "ButtonCheck", BuildButtonCheckScene);
    engine::SceneManager::Register(kSaveCheckScene, "SaveCheck", BuildSaveCheckScene);
}

}  // namespace tresselle::app
