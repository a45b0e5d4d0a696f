#include "engine/core/float_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

namespace engine {

namespace {

// The C library's conversions follow the C locale's decimal point, which the game never changes.
float ReadBack(const char* text) { return std::strtof(text, nullptr); }

bool SameFloat(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace

namespace detail {

std::to_chars_result FloatToCharsViaC(char* first, char* last, float value, std::chars_format format) {
    char buf[128];
    int n = 0;
    if (!std::isfinite(value)) {
        n = std::snprintf(buf, sizeof buf, "%s%s", std::signbit(value) ? "-" : "", std::isnan(value) ? "nan" : "inf");
    } else {
        const char* pattern = format == std::chars_format::scientific ? "%.*e"
                           : format == std::chars_format::fixed    ? "%.*f"
                                                                   : "%.*g";
        // The fewest digits that read back to the same float; printf rounds each length to the
        // nearest, so the first length that reads back is also the nearest text of that length.
        const int most = format == std::chars_format::fixed ? 60 : 9;
        const int least = format == std::chars_format::general ? 1 : 0;
        for (int precision = least; precision <= most; ++precision) {
            n = std::snprintf(buf, sizeof buf, pattern, precision, static_cast<double>(value));
            if (n > 0 && n < static_cast<int>(sizeof buf) && SameFloat(ReadBack(buf), value)) break;
        }
    }
    if (n <= 0 || n >= static_cast<int>(sizeof buf) || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

std::from_chars_result FloatFromCharsViaC(const char* first, const char* last, float& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto digits = [&](const char* q) {
        while (q != last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
        return q;
    };
    auto word = [&](const char* q, const char* w) {
        const std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(last - q) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(q[i])) != w[i]) return false;
        return true;
    };
    const char* end = p;
    if (word(p, "inf") || word(p, "nan")) {
        // Spelt-out values: the C library reads the same words (and a nan's payload).
        end = p + 3;
        if (word(p, "infinity")) end = p + 8;
        if (word(p, "nan(")) {
            const char* q = p + 4;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
    } else {
        const char* q = digits(p);
        bool any = q != p;
        if (q != last && *q == '.') {
            const char* f = digits(q + 1);
            any = any || f != q + 1;
            q = f;
        }
        if (!any) return {first, std::errc::invalid_argument};
        end = q;
        if (q != last && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e != last && (*e == '+' || *e == '-')) ++e;
            const char* d = digits(e);
            if (d != e) end = d;
        }
    }
    const std::string text(first, end);
    errno = 0;
    const float v = std::strtof(text.c_str(), nullptr);
    // The C library also says ERANGE for a subnormal result, which is a float all the same;
    // only what overflows or vanishes to zero is out of range.
    const bool vanished = v == 0 && text.find_first_of("123456789") < text.find_first_of("eE");
    if (errno == ERANGE && (std::isinf(v) || vanished)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace detail

std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, format);
#else
    return detail::FloatToCharsViaC(first, last, value, format);
#endif
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return detail::FloatFromCharsViaC(first, last, value);
#endif
}

}  // namespace engine
