#include "game/photos/photo_files.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"

namespace tresselle {

std::string ScreenShotFolder() { return engine::Application::persistentDataPath() + "/ScreenShot"; }
std::string ScreenShotFileName(int number) { return fmt::format("{0}.png", number); }
std::string ScreenShotPath(int number) { return ScreenShotFolder() + "/" + ScreenShotFileName(number); }
std::string ScreenShotKey(std::string_view fileName) { return "ScreenShot_" + std::string(fileName); }
std::string ShareablePicturePath() { return engine::Application::persistentDataPath() + "/ShareablePicture.png"; }

std::optional<int> PhotoNumberOfFileName(std::string_view fileName) {
    constexpr std::string_view ext = ".png";
    if (fileName.size() <= ext.size() || !fileName.ends_with(ext)) return std::nullopt;
    const std::string_view digits = fileName.substr(0, fileName.size() - ext.size());
    // Only the form the capture writes: decimal digits, no sign, no leading zero.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

namespace {

// The highest photo number in the folder, or nothing when there is none (or no folder).
std::optional<int> HighestPhotoNumber() {
    std::error_code ec;
    std::optional<int> best;
    std::filesystem::directory_iterator it(ScreenShotFolder(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (auto n = PhotoNumberOfFileName(it->path().filename().string()); n && (!best || *n > *best)) best = n;
    }
    return best;
}

bool Taken(int n) {
    std::error_code ec;
    return std::filesystem::exists(ScreenShotPath(n), ec) || ec;
}

}  // namespace

int NextScreenShotNumber() {
    constexpr std::string_view kKey = "ScreenshotNumber";
    std::optional<int> next;
    if (engine::Preferences::HasKey(kKey)) {
        // A key of another type reads as the default, which no valid stored value can equal.
        const int stored = engine::Preferences::GetInt(kKey, INT_MIN);
        if (stored >= 0 && stored < INT_MAX) next = stored + 1;
    } else {
        next = 0;
    }
    if (!next) {
        const std::optional<int> highest = HighestPhotoNumber();
        if (!highest) next = 0;
        else if (*highest < INT_MAX) next = *highest + 1;
        else next = 0;  // every number up to the top was used once: fall back to free ones
    }
    // The store may lag behind the folder (a restored backup, a cleared store): skip numbers whose
    // file is there. Counting up from a valid start, INT_MAX files would be needed to run out.
    int n = *next;
    while (Taken(n)) {
        if (n == INT_MAX) {
            n = 0;
            while (Taken(n) && n < INT_MAX) ++n;
            break;
        }
        ++n;
    }
    return n;
}

}  // namespace tresselle
