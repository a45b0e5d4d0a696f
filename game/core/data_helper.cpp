#include "game/core/data_helper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

GameData DataHelper::Load() {
    const std::string path = FilePath();
    if (!engine::FileExists(path)) return GameData{};
    std::string error;
    std::optional<engine::Bytes> bytes = engine::ReadFileBytes(path, &error);
    if (!bytes) {
        // Could not even read it: leave it in place, the content may well be fine.
        engine::Log::Error("DataHelper: cannot read the game record: " + error);
        return GameData{};
    }
    std::string why;
    if (std::optional<GameData> data = ReadGameDataStream(*bytes, &why)) return *data;

    engine::Log::Error("DataHelper: unreadable game record '" + path + "': " + why + "; starting from a fresh record");
    const std::string aside = UnreadableFilePath();
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        engine::Log::Warning("DataHelper: moved the unreadable game record to '" + aside + "'");
    else
        engine::Log::Error("DataHelper: cannot move '" + path + "' aside: " + std::strerror(errno));
    return GameData{};
}

}  // namespace tresselle
