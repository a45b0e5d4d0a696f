#pragma once
// Things to put in a file's place that no user can read as a file, root included: a folder, a
// named pipe, a character device, and a link to a file whose every read fails with EIO. Tests
// of "the file is there but cannot be read" use these instead of file modes, which root ignores.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tresselle::testing {

enum class Unreadable { Directory, Fifo, Device, IoError };

struct UnreadableCase {
    Unreadable kind;
    const char* name;
    const char* reported;  // what the read error says the path is
};

inline const std::vector<UnreadableCase>& UnreadableCases() {
    static const std::vector<UnreadableCase> cases = {
        {Unreadable::Directory, "directory", "a directory"},
        {Unreadable::Fifo, "named pipe", "a named pipe"},
        {Unreadable::Device, "character device", "a character device"},
        // /proc/self/mem is a regular file for fstat, but reading its first page fails.
        {Unreadable::IoError, "I/O error", "Input/output error"},
    };
    return cases;
}

// Replaces whatever is at `path` with the unreadable thing; false when it could not be made.
inline bool MakeUnreadable(const std::string& path, Unreadable kind) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind) {
        case Unreadable::Directory: return std::filesystem::create_directory(path, ec);
        case Unreadable::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
        case Unreadable::Device: return ::symlink("/dev/null", path.c_str()) == 0;
        case Unreadable::IoError: return ::symlink("/proc/self/mem", path.c_str()) == 0;
    }
    return false;
}

// A file of `bytes` that takes no room on disk (a sparse file), for the size limits of readers;
// false when it could not be made.
inline bool MakeSparseFile(const std::string& path, long long bytes) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fclose(f);
    return ::truncate(path.c_str(), bytes) == 0;
}
inline constexpr long long k64GB = 64LL << 30;

}  // namespace tresselle::testing
