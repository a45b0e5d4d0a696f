#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/audio_manager_builder.h"
#include "game/character/character_manager.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/hair/falling_hair_templates.h"
#include "game/hair/object_pool.h"
#include "game/input/game_play_input_handler.h"
#include "game/scenes/keyboard_tool_picker.h"
#include "game/tools/hair_controller.h"
#include "game/tools/tool_content.h"

namespace tresselle {
namespace {

using engine::SceneObject;
using engine::World;

// Every scene looks through one orthographic main camera of size 5 centred on the origin.
engine::Camera* AddMainCamera() {
    SceneObject* cam = World::Get().Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0.98f, 0.92f, 0.88f, 1.0f};
    return camera;
}

SceneObject* AddSprite(const std::string& name, const std::string& sprite, engine::Vec3 position, int order,
                       engine::Transform* parent = nullptr) {
    SceneObject* o = World::Get().Create(name, parent);
    o->transform().SetLocalPosition(position);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    r->sortingOrder = order;
    return o;
}

void BuildLoadingScene() {
    AddMainCamera();
    CreatePersistentManagers();
}

void BuildMenuScene() { AddMainCamera(); }

// The salon: the chosen character in front of the mirror, the hair tools, the shower head.
void BuildGameplayScene() {
    AddMainCamera();
    AddSprite("Backdrop", "art/salon/backdrop", {0, 0, 5}, -100);
    AddSprite("ChairBack", "art/salon/chair_back", {0, 0, 4}, -40);

    World::Get().Create("GamePlayInputHandler")->AddComponent<GamePlayInputHandler>();

    SceneObject* tools = World::Get().Create("HairController");
    auto* controller = tools->AddComponent<HairController>();
    controller->shampooBubble = MakeBubbleTemplates();
    controller->selectedColor = {0.93f, 0.36f, 0.55f, 1.0f};

    SceneObject* pool = World::Get().Create("ObjectPool");
    auto* objectPool = pool->AddComponent<ObjectPool>();
    objectPool->objectTemplates = MakeFallingHairTemplates();

    World::Get().Create("CharacterManager")->AddComponent<CharacterManager>();
    BuildShowerHead(nullptr);

    // Desktop shortcut for picking tools until the tool bar is on screen.
    World::Get().Create("KeyboardToolPicker")->AddComponent<KeyboardToolPicker>();
}

}  // namespace

GameConfig& Config() {
    static GameConfig config;
    return config;
}

void CreatePersistentManagers() {
    SceneObject* gm = World::Get().Create("GameManager");
    gm->AddComponent<GameManager>()->_isDebugEnabled = Config().debugLog;
    CreateAudioManager();
}

void RegisterGameScenes() {
    RegisterCharacterContent();
    engine::SceneManager::Register(kLoadingScene, "Loading", BuildLoadingScene);
    engine::SceneManager::Register(kMenuScene, "MainMenu", BuildMenuScene);
    engine::SceneManager::Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace tresselle
