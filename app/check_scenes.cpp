#include "app/check_scenes.h"

namespace tresselle::app {

// Filled by the end-to-end check: see tests/exe.
void RegisterCheckScenes() {}

}  // namespace tresselle::app
