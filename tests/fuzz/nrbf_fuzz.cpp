// Feeds arbitrary bytes to the binary stream reader and the game record reader. Whatever the
// reader accepts must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/platform/nrbf.h"
#include "engine/platform/utf8.h"
#include "game/core/game_data.h"

namespace {

engine::nrbf::Bytes Rewrite(const engine::nrbf::Stream& s) {
    if (const std::string* text = s.RootString()) return engine::nrbf::WriteString(*text);
    return engine::nrbf::WriteClass(*s.RootClass());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    engine::nrbf::ReadResult first = engine::nrbf::Read(bytes);
    if (!first) {
        if (first.error.empty()) __builtin_trap();
        return 0;
    }
    if (first.stream->size > size) __builtin_trap();

    // Every string the reader gives is UTF-8, so the game can never write back anything else.
    if (const std::string* text = first.stream->RootString(); text && !engine::IsValidUtf8(*text)) __builtin_trap();
    if (const engine::nrbf::ClassRecord* record = first.stream->RootClass()) {
        if (!engine::IsValidUtf8(record->className) || !engine::IsValidUtf8(record->libraryName)) __builtin_trap();
        for (const auto& m : record->members) {
            if (!engine::IsValidUtf8(m.name)) __builtin_trap();
            if (const auto* str = std::get_if<engine::nrbf::String>(&m.value); str && *str && !engine::IsValidUtf8(**str))
                __builtin_trap();
        }
    }
    if (first.stream->size < size && first.stream->notes.empty()) __builtin_trap();

    engine::nrbf::Bytes written = Rewrite(*first.stream);
    engine::nrbf::ReadResult second = engine::nrbf::Read(written);
    if (!second || second.stream->size != written.size()) __builtin_trap();
    if (Rewrite(*second.stream) != written) __builtin_trap();
    if (first.stream->RootString() && *first.stream->RootString() != *second.stream->RootString()) __builtin_trap();

    if (std::optional<tresselle::GameData> game = tresselle::ReadGameDataStream(bytes)) {
        std::optional<tresselle::GameData> again = tresselle::ReadGameDataStream(tresselle::WriteGameDataStream(*game));
        if (!again || !(*again == *game)) __builtin_trap();
    }
    return 0;
}
