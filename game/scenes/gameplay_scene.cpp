#include "engine/core/world.h"
#include "game/character/character_manager.h"
#include "game/hair/falling_hair_templates.h"
#include "game/hair/object_pool.h"
#include "game/input/game_play_input_handler.h"
#include "game/scenes/keyboard_tool_picker.h"
#include "game/scenes/scene_helpers.h"
#include "game/tools/hair_controller.h"
#include "game/tools/tool_content.h"

namespace tresselle {

using engine::SceneObject;
using engine::World;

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

}  // namespace tresselle
