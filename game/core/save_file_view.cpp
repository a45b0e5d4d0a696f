/*
 * Reads a save file up to the size limit, decodes its binary stream and lets the stream's root
 * choose the record: a class root becomes a GameData, otherwise the root string is parsed as a
 * character's JSON text. The first step that fails ends the call with its reason.
 */
#include "game/core/save_file_view.h"

#include "engine/platform/files.h"
#include "engine/platform/nrbf.h"
#include "game/core/character_data.h"
#include "game/core/file_handler.h"
#include "game/core/game_data.h"

namespace tresselle {
namespace {

// Bytes that are not valid UTF-8 are printed as replacement characters; the strict handler would
// throw instead.
std::string Pretty(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

std::optional<std::string> Fail(std::string* whyNot, std::string why) {
    if (whyNot) *whyNot = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> InspectSaveFile(const std::string& path, std::string* whyNot,
                                           std::vector<std::string>* notes) {
    std::string error;
    // Both kinds of save file are far smaller than a look's limit.
    std::optional<engine::Bytes> bytes = engine::ReadFileBytes(path, &error, FileHandler::kMaxFileBytes);
    if (!bytes) return Fail(whyNot, error);
    engine::nrbf::ReadResult stream = engine::nrbf::Read(*bytes);
    if (!stream) return Fail(whyNot, "not a save file: " + stream.error);
    // Copied before the record itself is decoded, so the caller gets the notes even when the
    // record is then refused.
    if (notes) *notes = stream.stream->notes;
    if (const engine::nrbf::ClassRecord* record = stream.stream->RootClass()) {
        std::optional<GameData> data = FromClassRecord(*record, &error);
        if (!data) return Fail(whyNot, "not a game record: " + error);
        return Pretty(ToJson(*data));
    }
    std::optional<CharacterData> data = FromJsonText<CharacterData>(*stream.stream->RootString(), &error);
    if (!data) return Fail(whyNot, "not a character record: " + error);
    return Pretty(ToJson(*data));
}

}  // namespace tresselle
