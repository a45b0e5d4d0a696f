// The share sheet of the web build (see share_sheet.h); the browser side is tre_web_share in
// engine/platform/web/platform_library.js.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/external_link.h"
#include "engine/platform/files.h"
#include "engine/platform/share_sheet.h"

extern "C" void tre_web_share(int id, const char* subject, const char* text, const char* link,
                              const std::uint8_t* data, int length, const char* name);

namespace engine {
namespace {

struct Waiting {
    ShareSheet::Callback callback;
    std::string fileName;
};

std::map<int, Waiting>& WaitingShares() {
    static std::map<int, Waiting> waiting;
    return waiting;
}

// Answers that arrived between frames, given to the game in the next frame's event phase, where
// a button's own handler would have run.
std::vector<std::pair<int, int>>& Answers() {
    static std::vector<std::pair<int, int>> answers;
    return answers;
}
World::HookId g_deliveryHook = 0;

void Report(const ShareSheet::Callback& callback, ShareResult result, const std::string& target) {
    if (result == ShareResult::Failed) Log::Warning("SHARE: " + target);
    if (callback) callback(result, target);
}

void Deliver() {
    std::vector<std::pair<int, int>> answers;
    answers.swap(Answers());
    World::Get().RemoveHook(g_deliveryHook);
    g_deliveryHook = 0;
    for (const auto& [id, outcome] : answers) {
        auto it = WaitingShares().find(id);
        if (it == WaitingShares().end()) continue;
        Waiting waiting = std::move(it->second);
        WaitingShares().erase(it);
        switch (outcome) {
            case 1: Report(waiting.callback, ShareResult::Completed, "share sheet"); break;
            case 2: Report(waiting.callback, ShareResult::Completed, "download " + waiting.fileName); break;
            case 3: Report(waiting.callback, ShareResult::Completed, "clipboard"); break;
            case -1: Report(waiting.callback, ShareResult::Failed, "cancelled"); break;
            case -2: Report(waiting.callback, ShareResult::Failed, "the browser did not allow the clipboard"); break;
            default: Report(waiting.callback, ShareResult::Failed, "this browser can neither share nor copy"); break;
        }
    }
}

}  // namespace

void ShareSheet::Share(const ShareRequest& request, const Callback& callback) {
    Bytes bytes;
    std::string name;
    if (!request.filePath.empty()) {
        std::string why;
        auto read = ReadFileBytes(request.filePath, &why);
        if (!read) return Report(callback, ShareResult::Failed, "cannot read " + request.filePath + ": " + why);
        if (read->empty()) return Report(callback, ShareResult::Failed, "no picture in " + request.filePath);
        bytes = std::move(*read);
        name = std::filesystem::path(request.filePath).filename().string();
    }
    // The link goes out as the opener would open it: checked, a store link as its web page.
    std::string link;
    if (!request.link.empty()) {
        std::string why;
        if (auto checked = CheckExternalLink(request.link, &why)) link = *checked;
        else Log::Warning("SHARE: the link '" + request.link + "' is left out: " + why);
    }
    static int lastId = 0;
    const int id = ++lastId;
    WaitingShares()[id] = Waiting{callback, name};
    tre_web_share(id, request.subject.c_str(), request.text.c_str(), link.c_str(), bytes.data(),
                  static_cast<int>(bytes.size()), name.c_str());
}

}  // namespace engine

// The browser has answered share request `id`; see tre_web_share for the outcomes.
extern "C" EMSCRIPTEN_KEEPALIVE void tre_web_share_done(int id, int outcome) {
    engine::Answers().emplace_back(id, outcome);
    if (engine::g_deliveryHook == 0)
        engine::g_deliveryHook = engine::World::Get().AddHook(engine::World::Phase::UIEvents, engine::Deliver);
}
#endif
