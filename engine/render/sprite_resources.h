#pragma once
// Sprites by resource path, for Resources::Load<Sprite>:
//  - "art/<folder>/<name>": entry <name> of <folder>/sprites.json under the asset root,
//      { "<name>": { "file": "<name>.svg", "pivot": [px, py], "ppu": 192 } }
//    with the pivot normalised from the bottom-left. SVG art is rasterised at
//    Renderer::artScale() and its pixels per unit scaled with it, so its world size is the same
//    on every screen. A "file" that is a PNG is used at its own pixels and the given ppu.
//    Without an entry, a plain <folder>/<name>.png loads with a centred pivot and 100 ppu.
//  - "<anything>.png": that file under the asset root, centred pivot, 100 ppu.
// The folder may have sub-folders ("art/character0/hair/defaultHair").
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Adds the sprite loader to Resources once per process. The renderer and the sprite renderer
// call it; after Resources::Clear (which forgets every loader) call it with again = true.
void RegisterSpriteLoader(bool again = false);

// The loader itself: nothing (logged) when the path names no sprite.
std::shared_ptr<Sprite> LoadSpriteAsset(const std::string& path);

}  // namespace engine
