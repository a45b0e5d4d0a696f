/*
 * Produces every number from one shared four-word state that each draw advances, so the order of
 * calls across the program decides the results. Both Range overloads and Value draw through
 * NextU64, and Seed restarts the sequence.
 */
#include "engine/core/random.h"

namespace engine {
namespace {

// The state must not be all zero, or NextU64 would return zero for ever.
std::uint64_t g_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so each word gets a different value.
    for (auto& s : g_state) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(g_state[1] * 5, 7) * 9;
    const std::uint64_t t = g_state[1] << 17;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 45);
    return result;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can overflow an int. Range(3, 10) has span 7, so r % 7
    // gives 0..6 and the result 3..9.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace engine
