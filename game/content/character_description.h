#pragma once
// A character's content as read from assets/characters/<id>/: her layout (objects, renderers,
// which controller fields each object fills), her hair layout (one entry per strand) and her
// item tables. Read once per process; every salon visit builds from the cached description.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/core/character_data.h"

namespace tresselle {

struct LayoutObject {
    std::string name;
    std::string parent;  // empty for the root (the Frame)
    engine::Vec3 position{0, 0, 0};
    float rotation = 0;  // degrees about z
    engine::Vec3 scale{1, 1, 1};
    bool hasRenderer = false;
    std::string sprite;  // empty: a renderer with no sprite yet
    int sortingOrder = 0;
    engine::Color tint{1, 1, 1, 1};
    bool active = true;
    std::vector<std::string> fills;
};

struct StrandLayout {
    int hairId = 0;
    engine::Vec3 position{0, 0, 0};  // in the hair container, before the depth offset
    float angle = 180;
    float length = 1;
    float width = 1;
    std::string layer = "MiddleLayer";
    std::string subLayer = "None";
    HairOrientationType orientation = HairOrientationType::None;
    int sortingOrder = 0;
};

// One item table: sprite paths (empty for an entry with no art) or colours.
struct ItemTable {
    std::vector<std::string> sprites;
    std::vector<engine::Color> colors;
    bool isColor = false;
};

struct CharacterDescription {
    int id = 0;
    int chatacterId = 0;
    float DefaultHairHeight = 1.96f;
    std::string hairContainer = "Hair";
    engine::Color hairColor{1, 1, 1, 1};
    std::vector<LayoutObject> objects;  // parents before children, the root first
    std::vector<StrandLayout> strands;  // sorted by hairId
    // HairComponents field name -> sprite paths (one for a sprite, several for a frame list).
    std::map<std::string, std::vector<std::string>> hairComponents;
    // By table name as items.json has it: hatFront, eyeShadowColors, ..., icons/hat.
    std::map<std::string, ItemTable> items;
};

// The cached description of character `id`; nothing (logged) when her files are missing or
// unreadable.
std::shared_ptr<const CharacterDescription> LoadCharacterDescription(int id);

// The character ids that have a layout under the asset folder, in increasing order.
std::vector<int> DescribedCharacterIds();

// The record entry a strand of this layout saves when it starts on a fresh look.
HairData FreshHairData(const StrandLayout& strand, engine::Color hairColor);

// The depth offset a strand adds to its local z from its sibling index.
float StrandDepthOffset(int hairId);

}  // namespace tresselle
