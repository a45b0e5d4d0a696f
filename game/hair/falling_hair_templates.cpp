/*
 * Builds the templates for falling pieces of hair, each with a function that puts a sprite
 * renderer, a HairFall and a HairWisp on a new scene object.
 */
#include "game/hair/falling_hair_templates.h"

#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/resources.h"
#include "game/hair/hair_fall.h"
#include "game/hair/hair_wisp.h"

namespace tresselle {

std::vector<std::shared_ptr<engine::Template>> MakeFallingHairTemplates() {
    // Hair::generateFallingHair asks the object pool for pieces by these same names, so a rename
    // has to be made in both places.
    static const char* const kNames[] = {"FallingDefaultHair", "FallingHairStraight", "FallingCurlHair",
                                         "FallingExtraCurlHair", "FallingBraidHair"};
    std::vector<std::shared_ptr<engine::Template>> out;
    for (const char* name : kNames) {
        auto t = std::make_shared<engine::Template>();
        t->name = name;
        const std::string spritePath = std::string("art/falling/") + name;
        // The path is captured by value because the function can run after this loop's string is
        // gone.
        t->build = [spritePath](engine::SceneObject& root) {
            auto* r = root.AddComponent<engine::SpriteRenderer>();
            r->sprite = engine::Resources::Load<engine::Sprite>(spritePath);
            r->sortingOrder = kFallingHairSortingOrder;
            root.AddComponent<HairFall>();
            root.AddComponent<HairWisp>()->thisRenderer = r;
        };
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace tresselle
