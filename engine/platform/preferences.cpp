/*
 * Keeps typed settings in one in-memory map and mirrors it to a JSON file. Open fills the map
 * through ParsePreferencesText, the getters look values up through Find, and the setters go
 * through Put, which ends in WriteStore. WriteStore formats the whole map with
 * FormatPreferencesText and replaces the file. All static methods share the one Store, whose dirty
 * flag records that the last write failed, so that a later change, Save or Close can try again.
 */
#include "engine/platform/preferences.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/utf8.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

// Callers may pass a null error pointer when they do not need the reason.
void SetError(std::string* error, std::string what) {
    if (error) *error = std::move(what);
}

// Checks the entry's shape first, then converts by its type name. Each branch returns a value only
// when it fits that type exactly; whatever falls through reaches the branch's error, so a bad
// value is never clamped or replaced by a default.
std::optional<PreferenceValue> ParseEntry(const std::string& key, const Json& entry, std::string* error) {
    if (!entry.is_object()) {
        SetError(error, "entry '" + key + "' is not an object");
        return std::nullopt;
    }
    const auto type = entry.find("type");
    const auto value = entry.find("value");
    if (type == entry.end() || !type->is_string() || value == entry.end()) {
        SetError(error, "entry '" + key + "' lacks a type or a value");
        return std::nullopt;
    }
    const auto& typeName = type->get_ref<const std::string&>();
    if (typeName == "int") {
        // A number written with a fraction, such as 5.0, parses as floating point and is rejected
        // here even though its value is whole.
        if (value->is_number_integer()) {
            // Unsigned and signed 64-bit numbers both arrive here; only the int range is ours.
            if (value->is_number_unsigned()) {
                const auto u = value->get<std::uint64_t>();
                // The comparison runs in 64 bits before narrowing: 3000000000 exceeds 2147483647,
                // so it falls through to the error instead of wrapping to a negative int.
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
            } else {
                const auto v = value->get<std::int64_t>();
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    return static_cast<int>(v);
            }
        }
        SetError(error, "entry '" + key + "' is not an int");
        return std::nullopt;
    }
    if (typeName == "float") {
        // Integers pass too, so a float entry holding 1 reads as 1.0f. A value of 1e39 is finite
        // as a double but above the float maximum of about 3.4e38, and is rejected.
        if (value->is_number()) {
            const double d = value->get<double>();
            // A finite number too large for a float would silently become infinity.
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
                return static_cast<float>(d);
        } else if (value->is_string()) {
            const auto& s = value->get_ref<const std::string&>();
            if (s == kNaN) return std::numeric_limits<float>::quiet_NaN();
            if (s == kInfinity) return std::numeric_limits<float>::infinity();
            if (s == kMinusInfinity) return -std::numeric_limits<float>::infinity();
        }
        SetError(error, "entry '" + key + "' is not a float");
        return std::nullopt;
    }
    if (typeName == "string") {
        if (value->is_string()) return value->get<std::string>();
        SetError(error, "entry '" + key + "' is not a string");
        return std::nullopt;
    }
    SetError(error, "entry '" + key + "' has unknown type '" + typeName + "'");
    return std::nullopt;
}

}  // namespace

// Checks from the outside in: JSON syntax, top-level object, version, entries, then each entry.
// The map is returned only after the last entry has passed, so a caller never receives part of a
// file.
std::optional<PreferenceMap> ParsePreferencesText(std::string_view text, std::string* error) {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before anything else is asked of it.
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        SetError(error, "not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        SetError(error, "top level is not an object");
        return std::nullopt;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kFormatVersion) {
        SetError(error, "missing or unsupported version");
        return std::nullopt;
    }
    const auto entries = root.find("entries");
    if (entries == root.end() || !entries->is_object()) {
        SetError(error, "missing entries");
        return std::nullopt;
    }
    PreferenceMap values;
    for (const auto& [key, entry] : entries->items()) {
        auto value = ParseEntry(key, entry, error);
        if (!value) return std::nullopt;
        values.emplace(key, std::move(*value));
    }
    return values;
}

// The inverse of ParsePreferencesText: text produced here parses back to the same keys, types and
// values. Strings are checked before they enter the JSON tree because dump throws on invalid
// UTF-8.
std::optional<std::string> FormatPreferencesText(const PreferenceMap& values) {
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        if (!IsValidUtf8(key)) return std::nullopt;
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            if (std::isnan(*f))
                entry["value"] = kNaN;
            else if (std::isinf(*f))
                entry["value"] = *f > 0 ? kInfinity : kMinusInfinity;
            else
                entry["value"] = static_cast<double>(*f);  // exact; reads back as the same float
        } else {
            const auto& s = std::get<std::string>(value);
            if (!IsValidUtf8(s)) return std::nullopt;
            entry["type"] = "string";
            entry["value"] = s;
        }
        entries[key] = std::move(entry);
    }
    Json root = Json::object();
    root["version"] = kFormatVersion;
    root["entries"] = std::move(entries);
    try {
        return root.dump(1, '\t') + "\n";
    } catch (const Json::exception&) {
        return std::nullopt;  // unreachable after the checks above; never let it escape
    }
}

namespace {

// While dirty is true the map holds something the file may lack. WriteStore sets the flag from its
// outcome; Open and Close reset it along with the map.
struct Store {
    PreferenceMap values;
    std::string path;  // empty: in memory only
    bool dirty = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Each path out sets dirty to match the result, so callers need not touch the flag. The map is
// left alone on failure, which is what makes a retry possible.
bool WriteStore() {
    Store& s = TheStore();
    // With no file to fall behind, an in-memory store counts as saved, so Save returns true and
    // HasUnsavedChanges stays false.
    if (s.path.empty()) {
        s.dirty = false;
        return true;
    }
    auto text = FormatPreferencesText(s.values);
    if (!text) {
        // Set refuses what cannot be written, so this means a programming error upstream.
        Log::Error("PREFS: cannot encode the store for '" + s.path + "'");
        s.dirty = true;
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(s.path, *text, &error)) {
        Log::Error("PREFS: cannot save '" + s.path + "': " + error);
        s.dirty = true;
        return false;
    }
    s.dirty = false;
    return true;
}

// Both checks come before the map is touched: a single invalid string in it would make
// FormatPreferencesText fail for the whole store, blocking the saving of every other setting as
// well.
void Put(std::string_view key, PreferenceValue value) {
    if (!IsValidUtf8(key)) {
        Log::Error("PREFS: key is not valid UTF-8; not stored");
        return;
    }
    if (const auto* str = std::get_if<std::string>(&value); str && !IsValidUtf8(*str)) {
        Log::Error("PREFS: value of '" + std::string(key) + "' is not valid UTF-8; not stored");
        return;
    }
    Store& s = TheStore();
    // The map's transparent comparator lets find take the string_view directly; a std::string is
    // built only when a new key is inserted.
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else {
        // Unchanged values skip the write; floats compare by bits so that NaN counts as equal.
        const bool same = it->second.index() == value.index() &&
                          (std::holds_alternative<float>(value)
                               ? std::memcmp(&std::get<float>(it->second), &std::get<float>(value), sizeof(float)) == 0
                               : it->second == value);
        // An equal value still goes on to the write while dirty is set, so repeating a Set retries
        // an earlier failed save. Because floats compare by bits, 0.0f and -0.0f count as
        // different and are written.
        if (same && !s.dirty) return;
        it->second = std::move(value);
    }
    WriteStore();
}

void SetAside(const std::string& path) {
    std::string error;
    if (const auto aside = MoveAside(path, &error))
        Log::Warning("PREFS: moved the unreadable store to '" + *aside + "'");
    else
        Log::Error("PREFS: " + error + "; it will be replaced on the next change");
}

}  // namespace

void Preferences::Open(const std::string& path) {
    if (IsOpen()) Close();
    Store& s = TheStore();
    s.values.clear();
    s.dirty = false;
    // Set before the file is read, so each early return below still leaves the store open, and
    // later changes create or replace the file at this path.
    s.path = path;
    // Anything at the path that is not a readable store (a folder, a device, a file with an I/O
    // error) is moved aside below rather than silently replaced by the first change.
    if (!PathExists(path)) {
        Log::Info("PREFS: no store at '" + path + "'; starting empty");
        return;
    }
    std::string error;
    auto text = ReadFileText(path, &error, kMaxStoreBytes);
    if (!text) {
        Log::Error("PREFS: " + error + "; starting empty");
        SetAside(path);
        return;
    }
    // An empty file has no content worth keeping, so it stays in place and the next write replaces
    // it.
    if (text->empty()) {
        Log::Warning("PREFS: store '" + path + "' is empty; starting empty");
        return;
    }
    auto values = ParsePreferencesText(*text, &error);
    if (!values) {
        Log::Error("PREFS: store '" + path + "' is damaged (" + error + "); starting empty");
        SetAside(path);
        return;
    }
    s.values = std::move(*values);
}

// The write must come before the path is cleared: with an empty path WriteStore would only reset
// dirty and report success.
void Preferences::Close() {
    Store& s = TheStore();
    if (s.dirty) WriteStore();
    s.values.clear();
    s.path.clear();
    s.dirty = false;
}

bool Preferences::IsOpen() { return !TheStore().path.empty(); }

const std::string& Preferences::Path() { return TheStore().path; }

namespace {
// Gives null both for a missing key and for a key holding another type, which is how the getters
// fall back to their default in either case. The pointer refers into the map, so it is good only
// until that entry is changed or erased; the getters copy the value at once.
template <typename T>
const T* Find(std::string_view key) {
    const Store& s = TheStore();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
// The explicit std::string both copies the text and selects the variant's string alternative,
// since a string_view does not convert to it implicitly.
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) { return TheStore().values.count(key) != 0; }

// Deleting an absent key returns before WriteStore, so it neither rewrites the file nor retries a
// failed save.
void Preferences::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    WriteStore();
}

// Writes even when the map was already empty, leaving a valid file with no entries rather than
// removing it.
void Preferences::DeleteAll() {
    Store& s = TheStore();
    s.values.clear();
    WriteStore();
}

// Costs nothing when the last write succeeded, so it can be called often.
bool Preferences::Save() {
    if (!TheStore().dirty) return true;
    return WriteStore();
}

bool Preferences::HasUnsavedChanges() { return TheStore().dirty; }

}  // namespace engine
