#include "engine/platform/application.h"

#include "engine/core/world.h"
#include "engine/platform/external_link.h"
#include "engine/platform/files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {
bool g_quit = false;
bool g_paused = false;
}  // namespace

const std::string& Application::persistentDataPath() { return DataDirectory::Path(); }
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ResetQuit() {
    g_quit = false;
    g_paused = false;
}
bool Application::OpenURL(const std::string& url) { return OpenExternalLink(url); }

void Application::SetPaused(bool paused) {
    if (paused == g_paused) return;
    // Set before the broadcast, so a component that asks isPaused() while being told sees the new
    // state.
    g_paused = paused;
    World::Get().BroadcastApplicationPause(paused);
}
bool Application::isPaused() { return g_paused; }

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page was hidden (another tab, another app, the screen off) or shown again; called by
// engine/platform/web/storage_pre.js between frames. A hidden page gets no frames, so the pause
// is told here rather than in the next frame's events, and what it saves is written back to the
// browser's storage before the page may be frozen or discarded.
extern "C" EMSCRIPTEN_KEEPALIVE void tre_web_page_hidden(int hidden) { engine::Application::SetPaused(hidden != 0); }
#endif
