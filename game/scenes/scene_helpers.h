#pragma once
// Small building blocks shared by the scene builders.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace tresselle {

// Every scene looks through one orthographic main camera of size 5 centred on the origin.
engine::Camera* AddMainCamera();

// A sprite object at a local position with a sorting order, optionally under a parent.
engine::SceneObject* AddSprite(const std::string& name, const std::string& sprite, engine::Vec3 position,
                               int order, engine::Transform* parent = nullptr);

// The persistent curtain of every scene change and the content holder (the loading scene's file).
void CreateFadeScreen();
void CreateAddressableManager();
// The note that says where a shared picture was saved.
void CreateShareConfirmation();

// One builder per scene, each in its own source file.
void BuildLoadingScene();
void BuildMenuScene();
void BuildGameplayScene();

}  // namespace tresselle
