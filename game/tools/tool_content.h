#pragma once
// Scene content of the salon tools: the shampoo bubble templates and the shower head's object
// tree, for the scene builder to call.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class Transform;
}

namespace tresselle {

class Shower;

// Sprite names of the tool art.
inline constexpr std::string_view kBubbleSpritePrefix = "art/bubbles/bubble";  // + 0..3
inline constexpr int kBubbleSpriteCount = 4;
inline constexpr std::string_view kShowerHeadSprite = "art/salon/shower_head";
inline constexpr std::string_view kWaterDropSprite = "art/salon/water_drop";
inline constexpr std::string_view kSteamSprite = "art/salon/steam_puff";

// Sorting orders: steam behind the head, drops in front of it, bubbles over the hair.
inline constexpr int kBubbleSortingOrder = 34;
inline constexpr int kSteamSortingOrder = 39;
inline constexpr int kShowerHeadSortingOrder = 40;
inline constexpr int kWaterDropSortingOrder = 41;

// One template per bubble picture ("ShampooBubble0".."ShampooBubble3"): a sprite renderer at
// sorting order 34 and a ShampooBubble pointing at it. Give them to HairController::shampooBubble
// before the controller wakes.
std::vector<std::shared_ptr<engine::Template>> MakeBubbleTemplates();

// Where the shower head rests when nobody holds it (the head's pivot is the water outlet).
inline constexpr engine::Vec3 kShowerHomePosition{1.9f, 3.9f, 0.0f};

// Builds "ShowerMain" (the assembly, at `home`) under `parent`, with the head "ShowerHead"
// (tagged "Shower": sprite, box collider, the Shower component) and its emitters "WaterDrops"
// and "Steam", plus the height marker "ShowerPosition" beside it. Returns the Shower; call it
// inside the scene's build scope so that everything wakes together.
Shower* BuildShowerHead(engine::Transform* parent, engine::Vec3 home = kShowerHomePosition);

}  // namespace tresselle
