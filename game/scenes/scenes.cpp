#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"

namespace tresselle {
namespace {

using engine::World;

// Every scene looks through one orthographic main camera of size 5 centred on the origin.
engine::Camera* AddMainCamera() {
    engine::SceneObject* cam = World::Get().Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    return camera;
}

void BuildLoadingScene() { AddMainCamera(); }
void BuildMenuScene() { AddMainCamera(); }
void BuildGameplayScene() { AddMainCamera(); }

}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register(kLoadingScene, "Loading", BuildLoadingScene);
    engine::SceneManager::Register(kMenuScene, "MainMenu", BuildMenuScene);
    engine::SceneManager::Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace tresselle
