#include "game/audio/audio_manager_builder.h"

#include "engine/core/world.h"
#include "game/audio/audio_manager.h"
#include "game/audio/back_ground_music.h"

namespace tresselle {

engine::SceneObject* CreateAudioManager() {
    engine::World& world = engine::World::Get();
    // One build scope, so BgMusic is linked before the manager wakes.
    world.BeginBuild();
    engine::SceneObject* object = world.Create("AudioManager");
    AudioManager* manager = object->AddComponent<AudioManager>();
    BackGroundMusic* music = object->AddComponent<BackGroundMusic>();
    manager->BgMusic = music;
    world.EndBuild();
    return object;
}

}  // namespace tresselle
