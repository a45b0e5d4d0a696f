#include "game/core/data_helper.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace tresselle {

std::string DataHelper::FilePath() { return engine::DataDirectory::Path() + "/savedGame.dat"; }
std::string DataHelper::UnreadableFilePath() { return FilePath() + ".unreadable"; }

bool DataHelper::Save(const GameData& data) {
    std::string error;
    if (!engine::WriteFileAtomic(FilePath(), WriteGameDataStream(data), &error)) {
        engine::Log::Error("DataHelper: cannot save the game record: " + error);
        return false;
    }
    return true;
}

namespace {

// Keeps a record the game could not use out of the way of the next save, which would
// otherwise replace it with a fresh one; earlier copies stay beside it.
void SetAside(const std::string& path) {
    std::string error;
    if (const auto aside = engine::MoveAside(path, &error))
        engine::Log::Warning("DataHelper: moved the unreadable game record to '" + *aside + "'");
    else
        engine::Log::Error("DataHelper: " + error);
}

}  // namespace

GameData DataHelper::Load() {
    const std::string path = FilePath();
    // Only a path with nothing at all is a first run; a folder, a device or a file that fails
    // to read is something the player may want back.
    if (!engine::PathExists(path)) return GameData{};
    std::string error;
    std::optional<engine::Bytes> bytes = engine::ReadFileBytes(path, &error, kMaxFileBytes);
    if (!bytes) {
        engine::Log::Error("DataHelper: " + error + "; starting from a fresh record");
        SetAside(path);
        return GameData{};
    }
    std::string why;
    std::vector<std::string> notes;
    std::optional<GameData> data = ReadGameDataStream(*bytes, &why, &notes);
    for (const std::string& note : notes) engine::Log::Warning("DataHelper: '" + path + "': " + note);
    if (data) return *data;

    engine::Log::Error("DataHelper: unreadable game record '" + path + "': " + why + "; starting from a fresh record");
    SetAside(path);
    return GameData{};
}

}  // namespace tresselle
