#pragma once
// Reads and writes the game record in D + "/savedGame.dat".
#include <string>

#include "game/core/game_data.h"

namespace tresselle {

class DataHelper {
public:
    // Replaces the file atomically with the record's stream; false (logged) when that failed,
    // in which case the previous file is still intact.
    static bool Save(const GameData& data);

    // The stored record, or a fresh one when there is no file. A file that cannot be read as a
    // game record is logged and moved aside to "savedGame.dat.unreadable" (replacing an earlier
    // one), so the next save does not destroy it; the game then starts from a fresh record.
    static GameData Load();

    static std::string FilePath();          // D + "/savedGame.dat"
    static std::string UnreadableFilePath();  // D + "/savedGame.dat.unreadable"
};

}  // namespace tresselle
