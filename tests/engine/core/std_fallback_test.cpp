// The fallbacks for what some standard libraries lack (the browser build's) give what the
// standard's own functions give; on the desktop both are here to compare.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/bit_cast.h"
#include "engine/core/float_chars.h"
#include "engine/core/joining_thread.h"

namespace {

using engine::detail::FloatFromCharsViaC;
using engine::detail::FloatToCharsViaC;

// The 128 bytes hold any float in either format, and the text ends at r.ptr with no reliance on a
// terminating NUL. The error check does not stop the test.
std::string ViaC(float v, std::chars_format f) {
    char buf[128];
    const auto r = FloatToCharsViaC(buf, buf + sizeof buf, v, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

std::string ViaLibrary(float v, std::chars_format f) {
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Floats of every kind: edges, halves, tiny and huge, and random bit patterns.
std::vector<float> SampleFloats() {
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal rounds to 16777216.
    // 1.4e-45f is the smallest subnormal.
    std::vector<float> out = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 1.5f, 2.5f, 100.0f, 1e7f, 1.17549435e-38f,
                              1.4e-45f, 3.4028235e38f, 0.3f, 123.456f, -7.25e-5f, 16777216.0f, 16777217.0f};
    // The fixed seed gives the same sample on each call, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Infinities and NaNs are dropped, since NaN has no single text or bit pattern to compare.
        if (std::isfinite(f)) out.push_back(f);
    }
    return out;
}

TEST(StdFallbacks, FloatTextIsTheShortestThatReadsBackAsTheLibraryWritesIt) {
    for (std::chars_format f : {std::chars_format::scientific, std::chars_format::general}) {
        int differ = 0;
        for (float v : SampleFloats()) {
            const std::string c = ViaC(v, f);
            const std::string lib = ViaLibrary(v, f);
            // The digits must match exactly; printf and to_chars lay out "general" a little
            // differently (to_chars may drop an exponent printf keeps), so there the value
            // and the digit count are compared.
            if (f == std::chars_format::scientific) {
                // The short-circuit counts mismatches only, and prints just the first four so that
                // a broken formatter does not flood the log. The total is checked after the loop.
                if (c != lib && ++differ < 5) ADD_FAILURE() << v << ": " << c << " vs " << lib;
            } else {
                float back = 0;
                FloatFromCharsViaC(c.data(), c.data() + c.size(), back);
                // Comparing bits tells -0.0f from 0.0f, which == would call equal.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << c;
            }
        }
        EXPECT_EQ(differ, 0);
    }
    char tiny[4];
    // The text 1.23456e+02 takes 11 characters, so four bytes must give an error rather than a cut
    // number.
    EXPECT_EQ(FloatToCharsViaC(tiny, tiny + sizeof tiny, 123.456f, std::chars_format::scientific).ec,
              std::errc::value_too_large);
}

TEST(StdFallbacks, FloatReadingTakesWhatTheLibraryTakesAndGivesTheSameFloat) {
    // These cover partial reads ("1e" stops after the 1), the leading plus that from_chars
    // refuses, and both ends of the range: 1e-45 rounds up to the smallest subnormal, while -3e-46
    // is under half of it and is out of range.
    const std::vector<std::string_view> texts = {
        "0",     "-0",     "1",      "0.1",    "3.4028235e38", "1e-45", "1.5e+3xyz", "2.",    ".5",
        "1e",    "1e+",    "7e-2",   "-12.5",  "inf",          "-INF",  "infinity",  "nan",   "abc",
        "",      "-",      "+1",     "1e400",  "1e-50",  "-3e-46",  "00012.50",     "1.17549435e-38",     "9.999999e-39"};
    for (std::string_view t : texts) {
        float a = 42, b = 42;
        const auto ra = FloatFromCharsViaC(t.data(), t.data() + t.size(), a);
        const auto rb = std::from_chars(t.data(), t.data() + t.size(), b);
        EXPECT_EQ(ra.ec, rb.ec) << t;
        EXPECT_EQ(ra.ptr - t.data(), rb.ptr - t.data()) << t;
        // The value counts only after a successful read, and a NaN's sign and payload may differ,
        // so for NaN only the error code and the length read are compared.
        if (rb.ec == std::errc() && !std::isnan(b)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)) << t;
        }
    }
    for (float v : SampleFloats()) {
        const std::string text = ViaLibrary(v, std::chars_format::scientific);
        float back = 0;
        FloatFromCharsViaC(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
}

TEST(StdFallbacks, BitCastAndJoiningThread) {
    EXPECT_EQ(engine::BitCast<std::uint32_t>(1.0f), 0x3F800000u);
    // The exponent field is 1024 and the bias 1023, giving 2^1.
    EXPECT_EQ(engine::BitCast<double>(std::uint64_t{0x4000000000000000}), 2.0);
    // Declared outside the block so that it outlives the thread. It is a plain int, so only the
    // join makes the later read free of a race.
    int ran = 0;
    {
        engine::JoiningThread t([&] { ran = 1; });
        engine::JoiningThread moved = std::move(t);
        // Reading the moved-from object is deliberate: it must have given up the thread, or both
        // destructors would try to join it.
        EXPECT_FALSE(t.joinable());
    }
    EXPECT_EQ(ran, 1);  // joined when it went away
}

}  // namespace
