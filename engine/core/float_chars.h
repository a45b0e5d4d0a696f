#pragma once
// std::to_chars and std::from_chars for float where the standard library has them, else the
// same results through the C library (the browser build's library has them for integers only).
// Both give what the standard's functions give: the shortest text that reads back to the same
// float (nearest first where several are as short), and the float nearest to the text.
#include <charconv>

namespace engine {

// Shortest round-trip text in `format` (scientific or fixed); an error and `last` when it does
// not fit.
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format);
// The float nearest to the longest prefix of [first, last) that is a number as from_chars reads
// one with chars_format::general (no leading '+', no "0x", "inf" and "nan" spelt out).
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

namespace detail {
// The fallbacks themselves, built everywhere so that they are tested against the library's own.
std::to_chars_result FloatToCharsViaC(char* first, char* last, float value, std::chars_format format);
std::from_chars_result FloatFromCharsViaC(const char* first, const char* last, float& value);
}  // namespace detail

}  // namespace engine
