#pragma once
// A look at a PNG file's header without reading the file: whether it can be a photo at all.
// Used before anything is decoded, so that a corrupt, empty or absurdly large file in the photo
// folder is skipped at the cost of reading 33 bytes.
#include <optional>
#include <string>

namespace tresselle {

struct PngProbe {
    int width = 0, height = 0;
};

// The largest photo side we agree to decode; far beyond any screen a photo is taken on.
inline constexpr int kMaxPhotoSide = 8192;
// An interlaced picture can only be decoded whole; the game writes none, so only small ones are.
inline constexpr long long kMaxInterlacedPhotoPixels = 2048LL * 2048;
// Larger files are not photos of ours (a full-screen photo is a few megabytes).
inline constexpr long long kMaxPhotoFileBytes = 64LL * 1024 * 1024;

// The size from the header of a regular file that starts like a PNG (signature, then an IHDR
// chunk); nothing, with the reason in `why`, when it is empty, too large, not a PNG, or its
// sides are 0 or beyond kMaxPhotoSide.
std::optional<PngProbe> ProbePng(const std::string& path, std::string* why = nullptr);

}  // namespace tresselle
