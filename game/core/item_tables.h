#pragma once
// Item and colour tables: entry k of a table is item or colour k, and an item id in a
// character record is an index into the matching table.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace tresselle {

// How a table entry holds its image: the loaded sprite itself, shared with every renderer that
// shows it.
using SpriteRef = engine::SpritePtr;

struct Data {
    SpriteRef sprite;
};

struct GamesData {
    std::vector<Data> gameData;
};

struct ColorData {
    glm::vec4 color{0.0f};  // r, g, b, a in 0..1
};

struct GameColorData {
    std::vector<ColorData> gameColorData;
};

}  // namespace tresselle
