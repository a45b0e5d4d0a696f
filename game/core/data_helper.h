#pragma once
// Reads and writes the game record in D + "/savedGame.dat".
#include <cstddef>
#include <string>

#include "game/core/game_data.h"

namespace tresselle {

class DataHelper {
public:
    // The record holds a few numbers and two short texts from the promotion server (at most a
    // few kilobytes); anything this large is not a record of ours.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // Replaces the file atomically with the record's stream; false (logged) when that failed,
    // in which case the previous file is still intact.
    static bool Save(const GameData& data);

    // The stored record, or a fresh one when there is no file. A file that cannot be read as a
    // game record (a larger file than kMaxFileBytes included, refused unread) is logged and
    // moved aside to "savedGame.dat.unreadable" (or ".unreadable.2", ... when earlier copies
    // are there, see engine::MoveAside), so the next save does not destroy it; the game then
    // starts from a fresh record.
    static GameData Load();

    static std::string FilePath();          // D + "/savedGame.dat"
    static std::string UnreadableFilePath();  // D + "/savedGame.dat.unreadable", the first copy
};

}  // namespace tresselle
