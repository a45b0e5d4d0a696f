#pragma once
// The persistent game record, kept in "/savedGame.dat" as a binary stream whose root is a
// "GameData" class record with the members below, in this order.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/nrbf.h"
#include "game/core/json.h"

namespace tresselle {

struct GameData {
    int timesPlayed = 0;                    // runs that reached the character selection
    bool isRateUs = false;                  // carried, not used by the game
    bool isRateUsNever = false;             // carried, not used by the game
    int inHouseAdNumber = 0;                // number of the promoted app now current
    std::optional<std::string> inHouseFileId;  // banner picture name and store id; nothing when absent
    std::optional<std::string> inHouseAdURL;   // link of that banner; nothing when absent
    bool isInHouseAdClicked = false;        // tapped or declined for good

    bool operator==(const GameData&) const = default;
};

// The class record of a game record, and back. Reading matches members by name: a missing
// member keeps its default, an unknown one is ignored, a member of the wrong type or a class of
// another name fails with the reason in `why`.
engine::nrbf::ClassRecord ToClassRecord(const GameData& data);
std::optional<GameData> FromClassRecord(const engine::nrbf::ClassRecord& record, std::string* why = nullptr);

// The whole stream of a game record, and a record from stream bytes; `notes` receives what the
// reader accepted but noted (see nrbf::Stream::notes).
engine::nrbf::Bytes WriteGameDataStream(const GameData& data);
std::optional<GameData> ReadGameDataStream(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                                           std::vector<std::string>* notes = nullptr);

// JSON form, for inspection and for FileHandler's record operations.
Json ToJson(const GameData& data);
bool FromJson(const Json& j, GameData& out, std::string& why);

}  // namespace tresselle
