/*
 * Carries out a desktop share within a single call: the clipboard is filled first, then the file
 * is read, written under a temporary name and linked into place, and the callback runs before
 * Share returns. Function-local statics hold the replaceable parts (destination, clipboard,
 * confirmation); the setters assign through the same references the helpers read. Nothing locks
 * them, so setters and shares belong on one thread. A file step that fails ends the share with its
 * reason.
 */
#include "engine/platform/share_sheet.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {

namespace {

std::string& DestinationOverride() {
    static std::string folder;
    return folder;
}

std::function<bool(const std::string&)>& ClipboardOverride() {
    static std::function<bool(const std::string&)> clipboard;
    return clipboard;
}

std::function<void(const std::string&)>& ConfirmationHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// XDG_PICTURES_DIR="$HOME/Pictures" as user-dirs.dirs writes it: a quoted value, "$HOME/"
// as its only substitution, an absolute path otherwise.
std::string PicturesFolder() {
    // An empty variable counts as unset, as in Home(), so the path never starts at the root by
    // accident.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && *config ? std::string(config) : Home() + "/.config") + "/user-dirs.dirs";
    if (auto text = ReadFileText(file)) {
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string key = "XDG_PICTURES_DIR=\"";
            // The size test keeps the length below from wrapping: a line holding just the
            // 18-character key also ends in a quote, and 18 - 18 - 1 would become a huge count.
            if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
            std::string value = line.substr(key.size(), line.size() - key.size() - 1);
            // Dropping five characters keeps the slash: "$HOME/Pictures" leaves "/Pictures" to
            // follow the home folder.
            if (value.rfind("$HOME/", 0) == 0) value = Home() + value.substr(5);
            else if (value == "$HOME") value = Home();
            // A value that is relative, contains ".." or still holds a "$" is passed over and the
            // scan goes on, so the first acceptable line wins.
            if (!value.empty() && value.front() == '/' && value.find("..") == std::string::npos &&
                value.find('$') == std::string::npos)
                return value;
        }
    }
    return Home() + "/Pictures";
}

#ifndef __EMSCRIPTEN__
bool PutOnClipboard(const std::string& text) {
    if (ClipboardOverride()) return ClipboardOverride()(text);
    // SDL's clipboard belongs to its video subsystem; without that, the clipboard counts as
    // unavailable.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}
#endif

}  // namespace

const char* ShareResultName(ShareResult result) {
    return result == ShareResult::Completed ? "Completed" : "Failed";
}

std::string ShareSheet::DestinationFolder() {
    // The override is used as it stands, without the subfolder.
    if (!DestinationOverride().empty()) return DestinationOverride();
    return PicturesFolder() + "/Tresselle";
}

void ShareSheet::SetConfirmationHook(std::function<void(const std::string&)> hook) {
    ConfirmationHook() = std::move(hook);
}

void ShareSheet::SetDestinationForTesting(std::string folder) { DestinationOverride() = std::move(folder); }

void ShareSheet::SetClipboardForTesting(std::function<bool(const std::string&)> clipboard) {
    ClipboardOverride() = std::move(clipboard);
}

std::string FreeFileName(const std::string& folder, const std::string& name) {
    const std::filesystem::path base(name);
    const std::string stem = base.stem().string();
    const std::string ext = base.extension().string();
    std::string candidate = name;
    // Directories count as taken too. With photo.png and photo-2.png present, n reaches 3 and the
    // result is photo-3.png.
    for (int n = 2; std::filesystem::exists(std::filesystem::path(folder) / candidate); ++n)
        candidate = stem + "-" + std::to_string(n) + ext;
    return candidate;
}

#ifndef __EMSCRIPTEN__
// The web build's Share is in share_sheet_web.cpp.
void ShareSheet::Share(const ShareRequest& request, const Callback& callback) {
    // Captures by reference, which is sound because it is only called before Share returns. An
    // empty callback is allowed; failures are logged either way.
    const auto report = [&](ShareResult r, const std::string& target) {
        if (r == ShareResult::Failed) Log::Warning("SHARE: " + target);
        if (callback) callback(r, target);
    };
    std::string clip = request.text;
    if (!request.link.empty()) clip += (clip.empty() ? "" : "\n") + request.link;
    // Nothing to copy counts as success. The flag decides the outcome only when there is no file;
    // otherwise the file steps decide it.
    const bool clipped = clip.empty() || PutOnClipboard(clip);
    if (request.filePath.empty()) {
        if (clipped) report(ShareResult::Completed, "clipboard");
        else report(ShareResult::Failed, "the clipboard is not available");
        return;
    }
    if (!FileExists(request.filePath)) {
        report(ShareResult::Failed, "no file " + request.filePath);
        return;
    }
    const std::string folder = DestinationFolder();
    std::string why;
    if (!CreateDirectories(folder, &why)) {
        report(ShareResult::Failed, "cannot create " + folder + ": " + why);
        return;
    }
    // The whole source is read before anything is written, so an unreadable file leaves no partial
    // copy behind.
    auto bytes = ReadFileBytes(request.filePath, &why);
    if (!bytes) {
        report(ShareResult::Failed, "cannot read " + request.filePath + ": " + why);
        return;
    }
    const std::string name = FreeFileName(folder, std::filesystem::path(request.filePath).filename().string());
    const std::string target = folder + "/" + name;
    // The name was free a moment ago; a file that appears in between is still never replaced,
    // because the copy is written under a fresh temporary name and linked, not renamed, over it.
    const std::string temp = target + ".part";
    if (!WriteFileAtomic(temp, *bytes, &why)) {
        report(ShareResult::Failed, "cannot write " + target + ": " + why);
        return;
    }
    std::error_code ec;
    std::filesystem::create_hard_link(temp, target, ec);
    // Removes only the temporary name; after a successful link the data lives on under the target.
    // It runs before the check so that a failed link leaves no .part file either.
    std::filesystem::remove(temp);
    if (ec) {
        report(ShareResult::Failed, "cannot save " + target + ": " + ec.message());
        return;
    }
    if (ConfirmationHook()) ConfirmationHook()(name);
    report(ShareResult::Completed, target);
}

#endif

}  // namespace engine
