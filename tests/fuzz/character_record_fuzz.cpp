// Feeds arbitrary text to the character record reader. A record it accepts must write and read
// back to the same record and the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/core/character_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<tresselle::CharacterData> record = tresselle::FromJsonText<tresselle::CharacterData>(text, &why);
    if (!record) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::string written = tresselle::ToJsonText(*record);
    std::optional<tresselle::CharacterData> again = tresselle::FromJsonText<tresselle::CharacterData>(written);
    if (!again || !(*again == *record) || tresselle::ToJsonText(*again) != written) __builtin_trap();
    return 0;
}
