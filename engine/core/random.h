#pragma once
// The one random source of the game. Seedable so that headless runs and tests repeat exactly;
// the generator is our own (xoshiro256**) so sequences do not depend on the standard library.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    static std::uint64_t NextU64();
};

}  // namespace engine
