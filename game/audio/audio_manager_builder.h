#pragma once
// Makes the audio manager's object as a scene builder would: "AudioManager" with the manager
// and the music component, the manager's BgMusic linked to the latter.
#include "engine/core/scene_object.h"

namespace tresselle {

engine::SceneObject* CreateAudioManager();

}  // namespace tresselle
