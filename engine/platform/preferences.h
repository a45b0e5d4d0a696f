#pragma once
// The persistent key-value preferences store every screen reaches through class-level calls.
//
// Values are typed: a key holds an int, a float or a string, and a getter of another type
// treats the key as absent and returns its default (an int key read with GetFloat or
// GetString gives the default, not a conversion). Setting a key with another type replaces
// the old value and its type. Keys and string values are plain data: nothing in them is
// interpreted, expanded or used as a path.
//
// Persistence is write-through: every Set, DeleteKey and DeleteAll that changes the store
// rewrites the whole file atomically (WriteFileAtomic) before it returns, so a crash, a kill or
// a pause can never lose a value that was set. The store is small (settings and one time stamp
// per photo) and is written only on user actions, so a whole-file write per change is cheap.
// A Set that does not change the value writes nothing. When a write fails, the value stays in
// memory, the failure is logged, and the next change or Save() tries again.
//
// File: a JSON object {"version": 1, "entries": {key: {"type": "int"|"float"|"string",
// "value": ...}}}. Floats that are not finite are written as the strings "NaN", "Infinity"
// and "-Infinity". Keys and strings must be valid UTF-8 (JSON text cannot hold anything else);
// a Set with an invalid key or string is refused and logged.
//
// Without Open() the store lives in memory only. Main thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// The file parser, exposed for the fuzz target and the tests. Returns nothing (and fills
// `error`) when the text is not a store file of this format; a file with any malformed entry
// is rejected as a whole.
std::optional<PreferenceMap> ParsePreferencesText(std::string_view text, std::string* error = nullptr);
// The file text for `values`; nothing when a key or string is not valid UTF-8.
std::optional<std::string> FormatPreferencesText(const PreferenceMap& values);

// The largest store read: a setting is a few dozen bytes, and even a time stamp for each of a
// hundred thousand photos stays well below it.
inline constexpr std::size_t kMaxStoreBytes = std::size_t{32} << 20;

class Preferences {
public:
    // Loads the store from `path` (the app passes D + "/preferences.json") and makes it the
    // file every later change is written to. An open store is closed first. A missing or
    // empty file starts an empty store; a damaged or unreadable one (or one larger than
    // kMaxStoreBytes) is logged, moved aside beside the earlier ones (see engine::MoveAside)
    // and the store starts empty.
    static void Open(const std::string& path);
    // Writes any change that has not reached the file yet, then forgets every value and the
    // path (the next Open starts from the file, as a restart would).
    static void Close();
    static bool IsOpen();
    static const std::string& Path();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);  // of any type
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store if a change has not reached the file (an earlier write failed); true
    // when the file holds every value. Call it on application pause as a last retry.
    static bool Save();
    // True while a change is held in memory only.
    static bool HasUnsavedChanges();
};

}  // namespace engine
