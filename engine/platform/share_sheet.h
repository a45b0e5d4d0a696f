#pragma once
// The share sheet: hands a subject, a text, a link and optionally one file to the platform and
// reports the outcome through a callback on the main thread.
//
// Desktop backend: there is no system share sheet, so the text and the link (one line each) go
// on the clipboard, and a file is copied into the user's pictures folder, subfolder
// "Tresselle": the folder named by XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (what
// `xdg-user-dir PICTURES` prints), else ~/Pictures. An existing file there is never replaced:
// the copy takes the next free name ("photo.png", "photo-2.png", ...). The confirmation hook,
// when set, is told the saved file's name so the game can show it. The callback gets
// Completed with the saved path (or "clipboard" when no file was given) as the target, or
// Failed with the reason.
//
// Web backend (share_sheet_web.cpp): the picture goes to the browser's share sheet (Web Share
// with the PNG file) where the browser can share files, else it is offered as a download; text
// and link go to the share sheet, else to the clipboard. A store link is shared as the store's
// web page. The callback comes in a later frame, once the browser has answered: Completed with
// "share sheet", "download <name>" or "clipboard", or Failed with the reason ("cancelled" when
// the person closed the share sheet).
#include <functional>
#include <string>

namespace engine {

struct ShareRequest {
    std::string subject;
    std::string text;
    std::string link;
    std::string filePath;  // empty: no file
};

enum class ShareResult { Completed, Failed };
const char* ShareResultName(ShareResult result);

class ShareSheet {
public:
    using Callback = std::function<void(ShareResult result, const std::string& target)>;
    static void Share(const ShareRequest& request, const Callback& callback);

    // The folder copies go to ("<pictures>/Tresselle").
    static std::string DestinationFolder();
    // Shown after a file was saved (the game draws a small confirmation).
    static void SetConfirmationHook(std::function<void(const std::string& savedName)> hook);

    // Test seams: a fixed destination folder (empty restores the real one) and a clipboard
    // stand-in (empty restores SDL's clipboard).
    static void SetDestinationForTesting(std::string folder);
    static void SetClipboardForTesting(std::function<bool(const std::string&)> clipboard);
};

// The first name in `folder` not taken by a file: `name`, then name-2, name-3 ... before the
// extension.
std::string FreeFileName(const std::string& folder, const std::string& name);

}  // namespace engine
