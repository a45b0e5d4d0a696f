#pragma once
// The JSON value type of our records: keys keep their insertion order, and floating-point
// numbers are held as float, so a float's text is parsed straight to the nearest float and
// dumped as a short text that reads back to the same float.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tresselle {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Reading helpers shared by the record readers. Each leaves `out` unchanged when `key` is
// missing, and fails with a reason in `why` when the value has the wrong type or range.
namespace json_read {
bool Bool(const Json& object, const char* key, bool& out, std::string& why);
bool Int(const Json& object, const char* key, int& out, std::string& why);
bool Float(const Json& object, const char* key, float& out, std::string& why);
// The object under `key`, or nothing when the key is missing; fails when it is not an object.
bool Object(const Json& object, const char* key, const Json*& out, std::string& why);
}  // namespace json_read

// Compact text (no white space).
std::string DumpCompact(const Json& j);
// A float's text exactly as DumpCompact writes it (the shortest text that reads back to it, in
// the document's layout; null when not finite), into at least 64 chars; returns the end.
char* WriteFloatText(char* first, float value);
// Parses text; nothing, with the reason in `why`, when the text is not JSON. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string& why);

// The compact JSON text of a record, and a record from JSON text (the text layer of a save
// file). Work for every record type that has ToJson/FromJson overloads in this namespace.
template <class T>
std::string ToJsonText(const T& record) {
    return DumpCompact(ToJson(record));
}

// Through a parsed document (FromJsonText's path unless a record type has its own).
template <class T>
std::optional<T> FromJsonDocument(std::string_view text, std::string* why = nullptr) {
    std::string reason;
    std::optional<T> result;
    if (auto j = ParseJson(text, reason)) {
        T record{};
        if (FromJson(*j, record, reason)) result = std::move(record);
    }
    if (!result && why) *why = reason;
    return result;
}

template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string* why = nullptr) {
    return FromJsonDocument<T>(text, why);
}

}  // namespace tresselle
