#pragma once
// File helpers the game writes through. Every write replaces its file atomically: the bytes go
// to a temporary file beside the target, are flushed to disk, and the temporary file is renamed
// over the target, so a crash or power loss leaves either the old file or the new one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Writes `data` to `path` atomically and makes the new name durable (the folder is flushed
// after the rename). On failure returns false, leaves any earlier file intact, removes the
// temporary file and, when `error` is given, describes what failed.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string* error = nullptr);

// Tells the platform that files under D changed other than through WriteFileAtomic (a file or
// folder removed, a file set aside). The web build then writes the data folder back to the
// browser's storage, as it does after every WriteFileAtomic; the desktop has nothing to do.
void NoteFilesChanged();

// The most a whole-file read takes unless its caller says less: far beyond any picture, sound or
// save of ours, and small enough that refusing a larger one is never a loss.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{256} << 20;

// Why a whole-file read gave nothing.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Io };

// Whole-file reads; nothing when the file is missing, is not a regular file (a directory, a
// pipe, a device: never opened in a way that could block), is larger than `maxBytes` (told by
// its size before anything is read, and again if it grows while it is read) or cannot be read
// (an I/O error). Nothing here throws; `error` then says what failed and what the path really
// is, and `failure` which of these it was.
std::optional<Bytes> ReadFileBytes(const std::string& path, std::string* error = nullptr,
                                   std::size_t maxBytes = kDefaultReadLimit, ReadFailure* failure = nullptr);
std::optional<std::string> ReadFileText(const std::string& path, std::string* error = nullptr,
                                        std::size_t maxBytes = kDefaultReadLimit, ReadFailure* failure = nullptr);

// How many damaged copies of one file are kept aside (see MoveAside).
inline constexpr int kMaxSetAsideCopies = 8;
// Moves a file the game could not use out of the way of the next save, which would otherwise
// replace it: to path + ".unreadable", or when that is taken to path + ".unreadable.2", ".3",
// ... up to kMaxSetAsideCopies copies. When all are taken the first copy stays (often the save
// that was wanted) and the later ones move down a number, so the newest always has room. The
// name it went to, or nothing with the reason in `error`.
std::optional<std::string> MoveAside(const std::string& path, std::string* error = nullptr);

bool FileExists(const std::string& path);       // a regular file
bool PathExists(const std::string& path);       // anything, a dangling symbolic link included
// "a directory", "a named pipe", ... for the type bits of a stat mode.
std::string FileKindName(unsigned mode);
bool DirectoryExists(const std::string& path);  // a directory
bool CreateDirectories(const std::string& path, std::string* error = nullptr);

// True for the names WriteFileAtomic gives its temporary files: name + ".tmp-" + 6 letters or
// digits.
bool IsTemporaryFileName(std::string_view name);
// Removes the temporary files that interrupted writes left in `folder` (not in its subfolders);
// a temporary file that a live write still holds is left alone. Returns how many went.
// WriteFileAtomic does this for the folder it writes to.
int RemoveStaleTemporaries(const std::string& folder);

// Test seam: when set, WriteFileAtomic calls it after the temporary file is complete and
// before the rename; returning false simulates a crash at that moment (the rename is skipped
// and the temporary file is left behind, as a real crash would leave it).
using BeforeRenameHook = bool (*)(const std::string& tempPath);
void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

// The persistent data directory D: a path without a trailing separator. Defaults to
// $XDG_DATA_HOME/tresselle, else $HOME/.local/share/tresselle; the command line may override it.
// In the web build XDG_DATA_HOME is the folder the page keeps in the browser's storage
// (engine/platform/web/storage_pre.js), loaded before main runs.
class DataDirectory {
public:
    static const std::string& Path();
    static void Set(std::string path);  // trailing separators are dropped; created on demand
    // What the game does at start: refuses an empty path, the root of the file system however
    // it is spelt ("/.", "/tmp/..", a link to "/") and, when `installFolder` is given, a folder
    // that is, holds or lies inside the game's own installed files (deleting the saves must
    // never delete the game, nor the reverse); creates the folder, checks that it can be
    // written, makes it D and removes the temporary files that interrupted writes left in it
    // and in its subfolders. False with a one-line reason (D is then unchanged).
    static bool Open(std::string path, std::string* error, const std::string& installFolder = {});
    static std::string DefaultPath();
};

}  // namespace engine
