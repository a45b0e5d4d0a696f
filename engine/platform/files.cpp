#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

BeforeRenameHook g_beforeRename = nullptr;

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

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

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
    // The temporary file sits in the same folder so that the rename never crosses file systems.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create temporary file for", path));
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    if (!ok) SetError(error, ErrnoText("cannot write", temp));
    if (::close(fd) != 0 && ok) {
        SetError(error, ErrnoText("cannot close", temp));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (g_beforeRename && !g_beforeRename(temp)) {
        SetError(error, "interrupted before rename of '" + temp + "'");
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const Bytes& data, std::string* error) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                           error);
}

std::optional<Bytes> ReadFileBytes(const std::string& path, std::string* error) {
    // Opened without blocking so that a named pipe cannot stall the game, then checked: only a
    // regular file is read, anything else is reported for what it is.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetError(error, ErrnoText("cannot examine", path));
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, "cannot read '" + path + "': it is " + FileKindName(st.st_mode) + ", not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    // The size is a hint only: files in /proc report 0, and a file may grow while it is read.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, ErrnoText("cannot read", path));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
    auto bytes = ReadFileBytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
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
    if (ec) {
        SetError(error, "cannot create directory '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

void SetBeforeRenameHookForTesting(BeforeRenameHook hook) { g_beforeRename = hook; }

namespace {
std::string& DataDirStorage() {
    static std::string path;
    return path;
}
}  // namespace

std::string DataDirectory::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && xdg[0] == '/') return std::string(xdg) + "/tresselle";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tresselle";
    return "/tmp/tresselle";
}

const std::string& DataDirectory::Path() {
    std::string& p = DataDirStorage();
    if (p.empty()) Set(DefaultPath());
    return p;
}

void DataDirectory::Set(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    CreateDirectories(path);
    DataDirStorage() = std::move(path);
}

}  // namespace engine
