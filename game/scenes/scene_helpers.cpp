/*
 * Makes the camera and the plain sprite objects that the scene builders place, and returns each
 * one so that the caller can go on adjusting it.
 */
#include "game/scenes/scene_helpers.h"

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"

namespace tresselle {

using engine::SceneObject;
using engine::World;

engine::Camera* AddMainCamera() {
    SceneObject* cam = World::Get().Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0.98f, 0.92f, 0.88f, 1.0f};
    return camera;
}

// The position is local, so under a parent it is an offset from that parent, and without one it is
// a place in the world.
SceneObject* AddSprite(const std::string& name, const std::string& sprite, engine::Vec3 position, int order,
                       engine::Transform* parent) {
    SceneObject* o = World::Get().Create(name, parent);
    o->transform().SetLocalPosition(position);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    r->sortingOrder = order;
    return o;
}

}  // namespace tresselle
