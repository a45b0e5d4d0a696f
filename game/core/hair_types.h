#pragma once
// The shape and mirroring of a hair strand. Stored in save files by their numeric values, so the
// numbers below must never change.
namespace tresselle {

enum class HairType : int {
    Default = 0,
    StraightHair = 1,
    CurlHair = 2,
    ExtraCurlHair = 3,
    BraidHair = 4,
};

enum class HairOrientationType : int {
    None = 0,
    Flip = 1,
};

}  // namespace tresselle
