/*
 * Assembles the scene objects for the shampoo bubbles and the shower head. Bubble construction is
 * deferred: each template stores a build function that adds a renderer and a ShampooBubble
 * pointing at it. The shower is built at once inside a world build scope, from the outside in:
 * marker and assembly under the caller's parent, the head under the assembly, the two emitters
 * under the head. The Shower component comes last because it is handed pointers to the objects
 * made before it.
 */
#include "game/tools/tool_content.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/tools/shampoo_bubble.h"
#include "game/tools/shower.h"

namespace tresselle {

namespace {

engine::SpritePtr LoadSprite(std::string_view path) {
    return engine::Resources::Load<engine::Sprite>(std::string(path));
}

}  // namespace

std::vector<std::shared_ptr<engine::Template>> MakeBubbleTemplates() {
    std::vector<std::shared_ptr<engine::Template>> out;
    out.reserve(kBubbleSpriteCount);
    for (int i = 0; i < kBubbleSpriteCount; ++i) {
        const std::string sprite = std::string(kBubbleSpritePrefix) + std::to_string(i);
        auto t = std::make_shared<engine::Template>();
        t->name = "ShampooBubble" + std::to_string(i);
        // The sprite name is captured by copy: the loop's string is gone after each pass, while
        // the template keeps this function. The picture is loaded only when the function runs.
        t->build = [sprite](engine::SceneObject& root) {
            auto* r = root.AddComponent<engine::SpriteRenderer>();
            r->sprite = LoadSprite(sprite);
            r->sortingOrder = kBubbleSortingOrder;
            auto* b = root.AddComponent<ShampooBubble>();
            b->_renderer = r;
        };
        out.push_back(std::move(t));
    }
    return out;
}

Shower* BuildShowerHead(engine::Transform* parent, engine::Vec3 home) {
    engine::World& world = engine::World::Get();
    world.BeginBuild();

    engine::SceneObject* marker = world.Create("ShowerPosition", parent);
    // The marker takes only x and y from home; its z stays 0 even if the assembly is placed at
    // another depth.
    marker->transform().SetPosition(engine::Vec3(home.x, home.y, 0.0f));

    engine::SceneObject* main = world.Create("ShowerMain", parent);
    main->transform().SetPosition(home);

    engine::SceneObject* head = world.Create("ShowerHead", &main->transform());
    head->SetTag(Shower::kTag);
    auto* art = head->AddComponent<engine::SpriteRenderer>();
    art->sprite = LoadSprite(kShowerHeadSprite);
    art->sortingOrder = kShowerHeadSortingOrder;
    // The art is 1.2 units square with its pivot (the outlet) at (0.417, 0.1) of it; the box
    // covers the whole picture so that grabbing the handle works too.
    auto* box = head->AddComponent<engine::BoxCollider2D>();
    box->size = engine::Vec2(1.2f, 1.2f);
    // The outlet is 0.417 x 1.2 = 0.5 from the left edge and 0.1 x 1.2 = 0.12 from the bottom. The
    // picture's centre is at 0.6, 0.6, so the box centre lies 0.1 right of the pivot and 0.48
    // above it.
    box->offset = engine::Vec2(0.1f, 0.48f);

    engine::SceneObject* dropsObj = world.Create("WaterDrops", &head->transform());
    auto* drops = dropsObj->AddComponent<engine::ParticleEmitter>();
    drops->sprite = LoadSprite(kWaterDropSprite);
    drops->sortingOrder = kWaterDropSortingOrder;
    drops->shape = engine::ParticleShape::Cone;
    drops->shapeRotation = engine::Vec3(0.0f, 0.0f, 180.0f);  // the cone opens downwards
    drops->radius = 0.12f;
    drops->angle = 12.0f;
    drops->rateOverTime = 40.0f;
    drops->startSpeed = {1.5f, 2.5f};
    drops->startLifetime = {0.7f, 1.0f};
    drops->startSize = {0.12f, 0.18f};
    drops->gravity = engine::Vec2(0.0f, -6.0f);
    drops->simulationSpace = engine::SimulationSpace::World;
    drops->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.8f, {1, 1, 1, 0.9f}}, {1.0f, {1, 1, 1, 0}}};

    engine::SceneObject* steamObj = world.Create("Steam", &head->transform());
    auto* steam = steamObj->AddComponent<engine::ParticleEmitter>();
    steam->sprite = LoadSprite(kSteamSprite);
    steam->sortingOrder = kSteamSortingOrder;
    steam->shape = engine::ParticleShape::Circle;
    steam->radius = 0.35f;
    steam->rateOverTime = 6.0f;
    steam->startSpeed = {0.15f, 0.4f};
    steam->startLifetime = {1.2f, 1.8f};
    steam->startSize = {0.3f, 0.45f};
    steam->gravity = engine::Vec2(0.0f, 0.25f);  // warm air rises
    steam->simulationSpace = engine::SimulationSpace::World;
    steam->sizeOverLifetime = {{0.0f, 0.6f}, {1.0f, 1.4f}};
    // A puff starts fully transparent and fades in over the first fifth of its life, so it does
    // not pop into view.
    steam->colorOverLifetime = {{0.0f, {1, 1, 1, 0}}, {0.2f, {1, 1, 1, 0.7f}}, {1.0f, {1, 1, 1, 0}}};

    auto* shower = head->AddComponent<Shower>();
    // The drier effect, the swipe callbacks and showerSelected stay empty here; the caller can set
    // them through the returned pointer.
    shower->waterDropParticle = drops;
    shower->showerSmokeParticle = steam;
    shower->showerMainUI = shower;
    shower->showerMain = &main->transform();
    shower->showerPosition = &marker->transform();

    world.EndBuild();
    return shower;
}

}  // namespace tresselle
