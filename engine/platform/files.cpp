#include "engine/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#ifdef __EMSCRIPTEN__
// engine/platform/web/platform_library.js: the data folder changed, write it back soon.
extern "C" void tre_storage_changed(const char* path);
extern "C" void tre_storage_game_started();
#endif

namespace engine {
namespace {

BeforeRenameHook g_beforeRename = nullptr;

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Reads errno, so it must run before another system call can change it. That is why
// WriteFileAtomic builds its message before it unlinks and closes the temporary file.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// write may take fewer bytes than asked: if 4 of 10 go out, the pointer moves on by 4 and the loop
// offers the other 6. A call interrupted by a signal is repeated; on other errors errno is left
// for the caller's message.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string FileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return "a regular file";
        case S_IFDIR: return "a directory";
        case S_IFIFO: return "a named pipe";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        case S_IFLNK: return "a symbolic link";
        default: return "not a regular file";
    }
}

// lstat examines a link itself, whereas FileExists and DirectoryExists use stat and judge what the
// link points to.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// Must match the ending WriteFileAtomic builds, or its leftovers would no longer be recognised and
// removed.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// "save.dat" gives ".", "/save.dat" gives "/" and "/d/save.dat" gives "/d".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename is only durable once the folder that holds the name is on disk too.
bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; they also cannot do better.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
    // At least one character must come before the marker, so the shortest match has 12: in
    // "a.tmp-Ab12Cd" the marker starts at 12 - 6 - 5 = 1.
    if (name.size() <= kTempMarker.size() + kTempSuffixLength) return false;
    const std::size_t marker = name.size() - kTempSuffixLength - kTempMarker.size();
    if (name.substr(marker, kTempMarker.size()) != kTempMarker) return false;
    for (char c : name.substr(name.size() - kTempSuffixLength))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are collected first, so that the folder is not changed while it is being listed.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (IsTemporaryFileName(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        // A symbolic link with a matching name fails to open and is skipped, and a named pipe
        // cannot block the sweep.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer holds its temporary file locked until the rename; a dead one holds nothing.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
    const std::string folder = FolderOf(path);
    // Whatever an interrupted write left here goes first, so such files never pile up.
    RemoveStaleTemporaries(folder);
    // The temporary file sits in the same folder so that the rename never crosses file systems.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create temporary file for", path));
        return false;
    }
    // Held until the rename, so that another process sweeping this folder leaves it alone.
    ::flock(fd, LOCK_EX);
    ::fchmod(fd, 0644);
    bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    if (!ok) {
        SetError(error, ErrnoText("cannot write", temp));
        ::unlink(temp.c_str());
        ::close(fd);
        return false;
    }
    if (g_beforeRename && !g_beforeRename(temp)) {
        ::close(fd);
        SetError(error, "interrupted before rename of '" + temp + "'");
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path));
        ::unlink(temp.c_str());
        ::close(fd);
        return false;
    }
    ::close(fd);
#ifdef __EMSCRIPTEN__
    // The file is whole under its own name now; the browser's copy follows in one write-back
    // with everything else this frame changes.
    tre_storage_changed(path.c_str());
#endif
    if (!SyncFolder(folder)) {
        SetError(error, ErrnoText("replaced '" + path + "' but cannot flush its folder", folder));
        return false;
    }
    return true;
}

// The length is passed along, so zero bytes inside the data are written like any others.
bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string* error) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                           error);
}

namespace {

std::string SizeText(unsigned long long bytes) {
    if (bytes >= (1ULL << 30)) return std::to_string(bytes >> 30) + " GB";
    if (bytes >= (1ULL << 20)) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1ULL << 10)) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string TooLargeText(const std::string& path, unsigned long long size, std::size_t maxBytes) {
    return "cannot read '" + path + "': it is " + SizeText(size) + ", more than the " + SizeText(maxBytes) +
           " this file can hold";
}

}  // namespace

std::optional<Bytes> ReadFileBytes(const std::string& path, std::string* error, std::size_t maxBytes,
                                   ReadFailure* failure) {
    auto fail = [&](ReadFailure why, const std::string& what, int fd) -> std::optional<Bytes> {
        SetError(error, what);
        if (failure) *failure = why;
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    };
    if (failure) *failure = ReadFailure::None;
    // Opened without blocking so that a named pipe cannot stall the game, then checked: only a
    // regular file is read, anything else is reported for what it is.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT ? ReadFailure::Missing : ReadFailure::Io, ErrnoText("cannot open", path), -1);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(ReadFailure::Io, ErrnoText("cannot examine", path), fd);
    if (!S_ISREG(st.st_mode))
        return fail(ReadFailure::NotRegular,
                    "cannot read '" + path + "': it is " + FileKindName(st.st_mode) + ", not a regular file", fd);
    // Told by the size before a byte is read: a huge (or sparse) file costs nothing to refuse.
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(ReadFailure::TooLarge, TooLargeText(path, static_cast<unsigned long long>(st.st_size), maxBytes),
                    fd);
    Bytes bytes;
    // The size is a hint only: files in /proc report 0, and a file may grow while it is read,
    // which is why the limit is checked again as the bytes arrive.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFailure::Io, ErrnoText("cannot read", path), fd);
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size())
            return fail(ReadFailure::TooLarge,
                        TooLargeText(path, static_cast<unsigned long long>(bytes.size()) + static_cast<unsigned long long>(n),
                                     maxBytes),
                        fd);
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadFileText(const std::string& path, std::string* error, std::size_t maxBytes,
                                        ReadFailure* failure) {
    auto bytes = ReadFileBytes(path, error, maxBytes, failure);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> MoveAside(const std::string& path, std::string* error) {
    const std::string base = path + ".unreadable";
    auto name = [&base](int n) { return n == 1 ? base : base + "." + std::to_string(n); };
    int slot = 1;
    while (slot <= kMaxSetAsideCopies && PathExists(name(slot))) ++slot;
    if (slot > kMaxSetAsideCopies) {
        // Every slot is taken: the first copy stays, the others move down one number and the
        // newest goes last. Copy 2, the oldest of the later ones, is the one given up.
        for (int n = 3; n <= kMaxSetAsideCopies; ++n) std::rename(name(n).c_str(), name(n - 1).c_str());
        slot = kMaxSetAsideCopies;
    }
    const std::string aside = name(slot);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        SetError(error, ErrnoText("cannot move '" + path + "' aside to", aside));
        return std::nullopt;
    }
    SyncFolder(FolderOf(path));
    NoteFilesChanged();  // the web build keeps its storage in step
    return aside;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The error code decides, because create_directories also returns false when the folder
    // already exists.
    if (ec) {
        SetError(error, "cannot create directory '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

void NoteFilesChanged() {
#ifdef __EMSCRIPTEN__
    tre_storage_changed(nullptr);
#endif
}

void SetBeforeRenameHookForTesting(BeforeRenameHook hook) { g_beforeRename = hook; }

namespace {
// Empty means no folder has been chosen yet, which Path() takes as its cue to set the default.
std::string& DataDirStorage() {
    static std::string path;
    return path;
}
}  // namespace

std::string DataDirectory::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over: with "data" here, the choice falls to HOME.
    if (xdg && *xdg && xdg[0] == '/') return std::string(xdg) + "/tresselle";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tresselle";
    return "/tmp/tresselle";
}

// The first call may create the default folder, so an override belongs before it. The reference is
// to the shared string and shows later changes.
const std::string& DataDirectory::Path() {
    std::string& p = DataDirStorage();
    if (p.empty()) Set(DefaultPath());
    return p;
}

namespace {

// The folder a path names once links, "." and ".." are resolved (as far as it exists; the rest
// is taken as written), or nothing when even that fails.
std::optional<std::filesystem::path> ResolvedFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) return std::nullopt;
    // weakly_canonical keeps a trailing separator of "/tmp/x/": compare without it.
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

// Whether `inner` is `outer` or lies somewhere below it, component by component.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

}  // namespace

bool DataDirectory::Open(std::string path, std::string* error, const std::string& installFolder) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) {
        SetError(error, "the data folder name is empty");
        return false;
    }
    const std::optional<std::filesystem::path> resolved = ResolvedFolder(path);
    if (path == "/" || (resolved && *resolved == resolved->root_path())) {
        SetError(error, "the data folder cannot be the root of the file system ('" + path + "')");
        return false;
    }
    if (!installFolder.empty() && resolved) {
        if (const auto install = ResolvedFolder(installFolder)) {
            if (IsWithin(*resolved, *install) || IsWithin(*install, *resolved)) {
                SetError(error, "the data folder '" + path + "' cannot " +
                                    (IsWithin(*resolved, *install) ? "lie inside" : "hold") +
                                    " the game's own files in '" + install->string() +
                                    "': removing the saves would remove the game");
                return false;
            }
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        SetError(error, "'" + path + "' is " + FileKindName(st.st_mode) + ", not a folder");
        return false;
    }
    std::string why;
    if (!CreateDirectories(path, &why)) {
        SetError(error, why);
        return false;
    }
    if (::access(path.c_str(), R_OK | W_OK | X_OK) != 0) {
        SetError(error, ErrnoText("cannot write into", path));
        return false;
    }
    DataDirStorage() = path;
#ifdef __EMSCRIPTEN__
    // From now on a hidden page pauses the game, which saves what a pause saves.
    tre_storage_game_started();
#endif
    // Temporary files of writes a crash or a kill interrupted: in D and in the folders below it
    // (a character's folder, the photos).
    RemoveStaleTemporaries(path);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) RemoveStaleTemporaries(entry.path().string());
    return true;
}

// Unlike Open, this refuses nothing and ignores a failed creation. An empty path makes the next
// Path() call return to the default.
void DataDirectory::Set(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    CreateDirectories(path);
    DataDirStorage() = std::move(path);
}

}  // namespace engine
