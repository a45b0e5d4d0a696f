/*
 * Judges a file by its size and its first bytes, without decoding it. The checks go from the file
 * system to the header, and the first one that fails ends the probe with its reason.
 */
#include "game/photos/png_probe.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tresselle {

namespace {
// Callers drop the returned false with a comma and return nullopt.
bool Fail(std::string* why, const char* what) {
    if (why) *why = what;
    return false;
}
// PNG stores the highest byte first: 00 00 04 38 gives 1080.
std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
}  // namespace

std::optional<PngProbe> ProbePng(const std::string& path, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(why, "not a file"), std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(why, "size unknown"), std::nullopt;
    if (size == 0) return Fail(why, "empty file"), std::nullopt;
    if (size > static_cast<std::uintmax_t>(kMaxPhotoFileBytes)) return Fail(why, "file too large"), std::nullopt;
    // The signature takes 8 bytes, then come the chunk's length (4), its type (4), 13 bytes of
    // data and a checksum (4), together 33. The data starts at 16 with the width, followed by the
    // height at 20.
    std::array<unsigned char, 33> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return Fail(why, "too short for a PNG"), std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0) return Fail(why, "not a PNG"), std::nullopt;
    if (BigEndian(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return Fail(why, "no PNG header"), std::nullopt;
    const std::uint32_t w = BigEndian(head.data() + 16), h = BigEndian(head.data() + 20);
    if (w == 0 || h == 0) return Fail(why, "zero-sized picture"), std::nullopt;
    // Compared while still unsigned, so the casts to int below cannot overflow.
    if (w > static_cast<std::uint32_t>(kMaxPhotoSide) || h > static_cast<std::uint32_t>(kMaxPhotoSide))
        return Fail(why, "picture too large"), std::nullopt;
    return PngProbe{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace tresselle
