#include "game/scenes/scene_helpers.h"
#include "game/scenes/scenes.h"

namespace tresselle {

void BuildLoadingScene() {
    AddMainCamera();
    CreatePersistentManagers();
}

}  // namespace tresselle
