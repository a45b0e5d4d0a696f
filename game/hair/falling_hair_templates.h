#pragma once
// The five falling-piece templates, one per hair type, in the order of the hair types:
// "FallingDefaultHair", "FallingHairStraight", "FallingCurlHair", "FallingExtraCurlHair",
// "FallingBraidHair". Each builds a sprite renderer showing art/falling/<name> and a HairFall.
#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace tresselle {

// Sorting order of a falling piece: in front of every strand, behind sunglasses and hats.
inline constexpr int kFallingHairSortingOrder = 26;

std::vector<std::shared_ptr<engine::Template>> MakeFallingHairTemplates();

}  // namespace tresselle
