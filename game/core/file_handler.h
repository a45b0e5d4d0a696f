#pragma once
// Reads and writes the game's files under the persistent data directory D. Every path given
// here is relative and is appended to D after a "/" ("3", not "/3"). Texts are stored as the
// root string of a binary stream; records as their compact JSON text in such a stream.
//
// Nothing here throws. A failing step ends the operation: it is logged with the platform's
// error text and the operation reports false or nothing. Every file is replaced atomically, so
// a crash in the middle of a save leaves the previous file intact.
//
// A relative path that is absolute or contains "..", a NUL or a backslash is refused (logged,
// false or nothing): a path built from a record must never reach outside D.
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "game/core/character_data.h"
#include "game/core/json.h"

namespace tresselle {

// How SaveToFile treats an existing file. The whole content is replaced in every mode but
// Append, which adds a second stream after the ones already in the file.
enum class FileMode {
    CreateNew,     // fails when the file exists
    Create,        // creates or replaces
    Open,          // fails when the file does not exist
    OpenOrCreate,  // creates or replaces
    Truncate,      // fails when the file does not exist
    Append,        // creates, or appends to the existing file
};

template <class T>
concept JsonRecord = requires(const T& record, const Json& j, T& out, std::string& why) {
    { ToJson(record) } -> std::same_as<Json>;
    { FromJson(j, out, why) } -> std::same_as<bool>;
};

class FileHandler {
public:
    // The largest file read here. A look is a few dozen kilobytes (a few hundred bytes for
    // each strand); this leaves room for characters with far more hair, and refuses a huge or
    // sparse file before any of it is read.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // D + "/" + relative, or nothing (logged) when the relative part is refused.
    static std::optional<std::string> FullPath(std::string_view relative);

    // Makes the directory D/FileName when it is missing, then, when there is a record, replaces
    // the file D/FileName/FileName with it and logs "Data path: D/FileName". True when every
    // step succeeded (with no record: when the directory exists).
    template <JsonRecord T>
    static bool SaveData(const std::string& FileName, const T* Data) {
        std::optional<std::string> text;
        if (Data) text = ToJsonText(*Data);
        return SaveDataText(FileName, text);
    }
    template <JsonRecord T>
    static bool SaveData(const std::string& FileName, const T& Data) {
        return SaveData(FileName, &Data);
    }
    static bool SaveData(const std::string& FileName, std::nullptr_t) { return SaveDataText(FileName, std::nullopt); }

    // True when the directory D/FileName exists, whether or not the file inside does.
    static bool IsSaved(const std::string& FileName);

    // The record in D/FileName/FileName; nothing when the directory or the file is missing, or
    // when the file cannot be read as such a record: a read error, a file over kMaxFileBytes, a
    // damaged stream or text. Such a file is logged and moved aside (engine::MoveAside: to
    // FileName + ".unreadable" beside it, earlier copies kept), so that the next save of this
    // character does not destroy what may be a child's work.
    template <JsonRecord T>
    static std::optional<T> LoadData(const std::string& FileName) {
        std::string file;
        std::optional<std::string> text = LoadDataText(FileName, file);
        if (!text) return std::nullopt;
        std::optional<T> record = ParseRecord<T>(*text, file);
        if (!record) SetAside(file);
        return record;
    }

    // Sets a_Data to nothing; false when D/a_FilePath is not an existing file or cannot be read
    // as a stream (logged). Otherwise true, with a_Data holding the stream's root string, or
    // nothing when the root is not a string.
    static bool ReadFromFile(const std::string& a_FilePath, std::optional<std::string>& a_Data);

    // Logs the full path, then reads as above and turns the text into a record. True only when
    // a_Data holds the record; an unreadable text is logged.
    template <JsonRecord T>
    static bool ReadFromFile(const std::string& a_FilePath, std::optional<T>& a_Data) {
        a_Data.reset();
        std::optional<std::string> full = FullPath(a_FilePath);
        if (!full) return false;
        engine::Log::Info(*full);
        std::optional<std::string> text;
        if (!ReadFromFile(a_FilePath, text)) return false;
        if (!text) {
            engine::Log::Warning("FileHandler: '" + *full + "' does not hold a text");
            return false;
        }
        a_Data = ParseRecord<T>(*text, *full);
        return a_Data.has_value();
    }

    // Writes a_Data as the root string of a stream into D/a_FilePath under a_FileMode.
    static bool SaveToFile(const std::string& a_Data, const std::string& a_FilePath, FileMode a_FileMode);
    template <JsonRecord T>
    static bool SaveToFile(const T& a_Data, const std::string& a_FilePath, FileMode a_FileMode) {
        return SaveToFile(ToJsonText(a_Data), a_FilePath, a_FileMode);
    }

    // Writes the bytes as the whole content of D/a_FilePath, creating or replacing it; the mode
    // is not consulted.
    static bool SaveAsImage(const engine::Bytes& a_Data, const std::string& a_FilePath, FileMode a_FileMode);

    // Deletes the file D/a_FilePath. On any failure (missing, a directory, no permission) logs
    // the error and returns false.
    static bool DeleteSaveFile(const std::string& a_FilePath);

private:
    static bool SaveDataText(const std::string& FileName, const std::optional<std::string>& text);
    // The root text of D/FileName/FileName; `file` receives that full path.
    static std::optional<std::string> LoadDataText(const std::string& FileName, std::string& file);
    static void LogUnreadable(const std::string& file, const std::string& why);
    static void SetAside(const std::string& file);

    template <JsonRecord T>
    static std::optional<T> ParseRecord(const std::string& text, const std::string& file) {
        std::string why;
        std::optional<T> record = FromJsonText<T>(text, &why);
        if (!record) LogUnreadable(file, why);
        return record;
    }
};

}  // namespace tresselle
