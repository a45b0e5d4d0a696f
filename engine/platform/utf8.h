#pragma once
// UTF-8 as the save formats and JSON need it: strict (no overlong forms, no surrogates,
// nothing above U+10FFFF), and a repair that puts U+FFFD in place of each ill-formed part.
#include <string>
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view text);

// `text` with every maximal ill-formed subpart replaced by U+FFFD, the Unicode recommended
// practice that common decoders follow; valid text comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace engine
