/*
 * Typed reads from a JSON object, plus the dumping and parsing of JSON text. The scalar readers
 * look the key up, check the stored kind and range, and assign only once the checks have passed,
 * so a failed read leaves the caller's value alone. Object differs in that it clears its result
 * first.
 */
#include "game/core/json.h"

#include <cmath>
#include <limits>

namespace tresselle {
namespace json_read {
namespace {

std::string Quoted(const char* key) { return std::string("'") + key + "'"; }

}  // namespace

bool Bool(const Json& object, const char* key, bool& out, std::string& why) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        why = Quoted(key) + " is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool Int(const Json& object, const char* key, int& out, std::string& why) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // Unsigned comes first because the library's is_number_integer is also true for unsigned
    // values. 2147483648 arrives here, exceeds the int maximum of 2147483647 and falls through to
    // the error below.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            out = static_cast<int>(v);
            return true;
        }
    } else if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v);
            return true;
        }
    }
    why = Quoted(key) + " is not a 32-bit integer";
    return false;
}

bool Float(const Json& object, const char* key, float& out, std::string& why) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    float v = 0.0f;
    // A whole number such as 3 is held as an integer, not a float, so each number kind is accepted
    // and converted on its own.
    if (it->is_number_float()) {
        v = it->get<float>();
    } else if (it->is_number_unsigned()) {
        v = static_cast<float>(it->get<std::uint64_t>());
    } else if (it->is_number_integer()) {
        v = static_cast<float>(it->get<std::int64_t>());
    } else {
        why = Quoted(key) + " is not a number";
        return false;
    }
    // A number beyond the float range would be written back as null and spoil the record.
    if (!std::isfinite(v)) {
        why = Quoted(key) + " is out of the float range";
        return false;
    }
    out = v;
    return true;
}

bool Object(const Json& object, const char* key, const Json*& out, std::string& why) {
    out = nullptr;
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_object()) {
        why = Quoted(key) + " is not an object";
        return false;
    }
    // Points into `object`, so it is valid only while that document lives unchanged.
    out = &*it;
    return true;
}

}  // namespace json_read

// Indent -1 puts everything on one line. The replace handler substitutes invalid UTF-8, where the
// default handler would throw.
std::string DumpCompact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> ParseJson(std::string_view text, std::string& why) {
    // The library reports the reason of a parse failure only through its exception.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

}  // namespace tresselle
