/*
 * Moves a GameData value between the struct, a binary class record and JSON. Writing goes from the
 * struct through ToClassRecord to the stream writer; reading goes from bytes through the stream
 * reader to FromClassRecord, which checks the class name and then takes the members one at a time.
 * Both the record reader and the JSON reader overwrite only what is present and stop at the first
 * bad member with a reason in `why`. Member names are spelled out in ToClassRecord,
 * FromClassRecord, ToJson and FromJson, so a new field has to be added to all four.
 */
#include "game/core/game_data.h"

namespace tresselle {
namespace {

// Compared on reading, so a changed name would make records stored under the old one fail to load.
// The library name is written but not compared.
constexpr const char* kClassName = "GameData";
constexpr const char* kLibraryName = "Tresselle";

// T must be exactly the type held in the member's variant, because std::get_if does no conversion:
// a bool stored under a name that is asked for as an int32 is refused, not read as 0 or 1.
template <class T>
bool Take(const engine::nrbf::ClassRecord& record, const char* name, T& out, std::string& why) {
    const engine::nrbf::Member* m = record.Find(name);
    if (!m) return true;
    const T* v = std::get_if<T>(&m->value);
    if (!v) {
        why = std::string("member '") + name + "' has the wrong type";
        return false;
    }
    out = *v;
    return true;
}

bool ReadOptionalString(const Json& j, const char* key, std::optional<std::string>& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Null and missing differ: null clears `out`, while a missing key leaves whatever the caller
    // had there.
    if (it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        why = std::string("'") + key + "' is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

Json OptionalString(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

}  // namespace

engine::nrbf::ClassRecord ToClassRecord(const GameData& d) {
    engine::nrbf::ClassRecord r;
    r.className = kClassName;
    r.libraryName = kLibraryName;
    r.members = {
        {"timesPlayed", std::int32_t{d.timesPlayed}},
        {"isRateUs", d.isRateUs},
        {"isRateUsNever", d.isRateUsNever},
        {"inHouseAdNumber", std::int32_t{d.inHouseAdNumber}},
        {"inHouseFileId", engine::nrbf::String{d.inHouseFileId}},
        {"inHouseAdURL", engine::nrbf::String{d.inHouseAdURL}},
        {"isInHouseAdClicked", d.isInHouseAdClicked},
    };
    return r;
}

std::optional<GameData> FromClassRecord(const engine::nrbf::ClassRecord& record, std::string* why) {
    std::string reason;
    GameData d;
    bool ok = false;
    if (record.className != kClassName) {
        reason = "the root is a '" + record.className + "', not a game record";
    } else {
        // Take needs a std::int32_t target to match the stored type, so the two counters pass
        // through locals. They start from the defaults so that a missing member still ends up as
        // the default.
        std::int32_t timesPlayed = d.timesPlayed, adNumber = d.inHouseAdNumber;
        // The && chain stops at the first failure, so `reason` names that member and no later one
        // replaces it.
        ok = Take(record, "timesPlayed", timesPlayed, reason) && Take(record, "isRateUs", d.isRateUs, reason) &&
             Take(record, "isRateUsNever", d.isRateUsNever, reason) &&
             Take(record, "inHouseAdNumber", adNumber, reason) &&
             Take(record, "inHouseFileId", d.inHouseFileId, reason) &&
             Take(record, "inHouseAdURL", d.inHouseAdURL, reason) &&
             Take(record, "isInHouseAdClicked", d.isInHouseAdClicked, reason);
        d.timesPlayed = timesPlayed;
        d.inHouseAdNumber = adNumber;
    }
    if (!ok) {
        if (why) *why = reason;
        return std::nullopt;
    }
    return d;
}

engine::nrbf::Bytes WriteGameDataStream(const GameData& data) { return engine::nrbf::WriteClass(ToClassRecord(data)); }

std::optional<GameData> ReadGameDataStream(std::span<const std::uint8_t> bytes, std::string* why,
                                           std::vector<std::string>* notes) {
    engine::nrbf::ReadResult r = engine::nrbf::Read(bytes);
    if (!r) {
        if (why) *why = r.error;
        return std::nullopt;
    }
    // Handed over before the root is checked, so the caller gets the notes even when the record is
    // then refused.
    if (notes) *notes = r.stream->notes;
    const engine::nrbf::ClassRecord* record = r.stream->RootClass();
    if (!record) {
        if (why) *why = "the root is a string, not a game record";
        return std::nullopt;
    }
    return FromClassRecord(*record, why);
}

Json ToJson(const GameData& d) {
    Json j = Json::object();
    j["timesPlayed"] = d.timesPlayed;
    j["isRateUs"] = d.isRateUs;
    j["isRateUsNever"] = d.isRateUsNever;
    j["inHouseAdNumber"] = d.inHouseAdNumber;
    j["inHouseFileId"] = OptionalString(d.inHouseFileId);
    j["inHouseAdURL"] = OptionalString(d.inHouseAdURL);
    j["isInHouseAdClicked"] = d.isInHouseAdClicked;
    return j;
}

// Fields are written straight into `d` as they are read. After a failure the ones before the bad
// key are already changed, so pass a record that can be thrown away.
bool FromJson(const Json& j, GameData& d, std::string& why) {
    if (!j.is_object()) {
        why = "the record is not a JSON object";
        return false;
    }
    using namespace json_read;
    return Int(j, "timesPlayed", d.timesPlayed, why) && Bool(j, "isRateUs", d.isRateUs, why) &&
           Bool(j, "isRateUsNever", d.isRateUsNever, why) && Int(j, "inHouseAdNumber", d.inHouseAdNumber, why) &&
           ReadOptionalString(j, "inHouseFileId", d.inHouseFileId, why) &&
           ReadOptionalString(j, "inHouseAdURL", d.inHouseAdURL, why) &&
           Bool(j, "isInHouseAdClicked", d.isInHouseAdClicked, why);
}

}  // namespace tresselle
