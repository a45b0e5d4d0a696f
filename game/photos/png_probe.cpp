/*
 * Decides from a file's first 33 bytes whether it can be a photo, and reports its size. ReadHead
 * opens the file, checks its kind and length and reads the bytes; ProbePng then checks the
 * signature, the header chunk and the sides, in that order. The picture data is not looked at, so
 * a file that passes can still fail to decode.
 */
#include "game/photos/png_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/files.h"

namespace tresselle {

namespace {
// Returns false so that a caller can record the reason and fail in one statement; `why` may be
// null.
bool Fail(std::string* why, std::string what) {
    if (why) *why = std::move(what);
    return false;
}
std::uint32_t BigEndian(const unsigned char* p) {
    // Each byte is widened to unsigned before the shift, so a high first byte cannot reach an
    // int's sign bit. Bytes 00 00 04 38 give 1080.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The file's first bytes, through one descriptor so that what is examined is what is read; a
// pipe or a device is never opened in a way that could wait.
bool ReadHead(const std::string& path, unsigned char* head, std::size_t size, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(why, std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    // From here on a failure sets the reason without returning, so that the one close() below is
    // reached on all paths.
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        Fail(why, std::string("cannot examine: ") + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        Fail(why, "not a file (" + engine::FileKindName(st.st_mode) + ")");
    } else if (st.st_size == 0) {
        Fail(why, "empty file");
    } else if (st.st_size > kMaxPhotoFileBytes) {
        Fail(why, "file too large");
    } else {
        std::size_t got = 0;
        int error = 0;
        // read() may deliver less than asked, so the loop gathers the pieces. An interrupted call
        // is repeated; zero means the file ended early.
        while (got < size) {
            const ssize_t n = ::read(fd, head + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (error != 0)
            Fail(why, std::string("cannot read: ") + std::strerror(error));
        else if (got < size)
            Fail(why, "too short for a PNG");
        else
            ok = true;
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<PngProbe> ProbePng(const std::string& path, std::string* why) {
    // 33 bytes are the 8-byte signature, the chunk's 4-byte length and 4-byte type, its 13 bytes
    // of data and a 4-byte checksum, which is not verified here.
    std::array<unsigned char, 33> head{};
    if (why) why->clear();
    if (!ReadHead(path, head.data(), head.size(), why)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0) return Fail(why, "not a PNG"), std::nullopt;
    if (BigEndian(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return Fail(why, "no PNG header"), std::nullopt;
    const std::uint32_t w = BigEndian(head.data() + 16), h = BigEndian(head.data() + 20);
    if (w == 0 || h == 0) return Fail(why, "zero-sized picture"), std::nullopt;
    // Compared while still unsigned: a value above the int range would turn negative in the cast
    // below and slip under the limit. A side of 8192 passes, 8193 does not.
    if (w > static_cast<std::uint32_t>(kMaxPhotoSide) || h > static_cast<std::uint32_t>(kMaxPhotoSide))
        return Fail(why, "picture too large"), std::nullopt;
    return PngProbe{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace tresselle
