#include "game/scenes/scene_helpers.h"

namespace tresselle {

void BuildMenuScene() { AddMainCamera(); }

}  // namespace tresselle
