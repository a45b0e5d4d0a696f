// Feeds arbitrary bytes to the preferences file parser. Whatever it accepts must format back
// to text that parses to the same values, so a store that loads can always be saved again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/platform/preferences.h"

namespace {

bool SameValue(const engine::PreferenceValue& a, const engine::PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) || std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = engine::ParsePreferencesText(text);
    if (!values) return 0;
    const auto formatted = engine::FormatPreferencesText(*values);
    if (!formatted) std::abort();
    const auto again = engine::ParsePreferencesText(*formatted);
    if (!again || again->size() != values->size()) std::abort();
    for (auto a = values->begin(), b = again->begin(); a != values->end(); ++a, ++b)
        if (a->first != b->first || !SameValue(a->second, b->second)) std::abort();
    return 0;
}
