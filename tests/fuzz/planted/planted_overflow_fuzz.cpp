// A fuzz target with undefined behaviour planted on purpose, built only into the fuzzing's tree
// and run first by scripts/fuzz.sh, which fails unless this run fails with the sanitizer's
// report. It shows that an undefined-behaviour report in any parser stops the fuzzing instead of
// scrolling past; the parsers themselves stay clean.
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(std::int32_t)) return 0;
    std::int32_t step = 0;
    std::memcpy(&step, data, sizeof step);
    if (step <= 0) return 0;
    // Kept from the optimiser so the overflow really happens at run time.
    volatile std::int32_t top = std::numeric_limits<std::int32_t>::max();
    volatile std::int32_t past = top + step;  // signed overflow for every positive step
    (void)past;
    return 0;
}
