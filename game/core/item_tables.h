#pragma once
// Item and colour tables: entry k of a table is item or colour k, and an item id in a
// character record is an index into the matching table.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace tresselle {

// How a table entry names its image. A sprite path for now; becomes the engine's sprite handle
// once the renderer offers one, and only this line changes.
using SpriteRef = std::string;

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
