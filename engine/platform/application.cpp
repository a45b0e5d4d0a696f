/*
 * Keeps the quit and pause flags for the whole process and passes path and link requests on to
 * their helpers; Quit only raises a flag that has to be polled.
 */
#include "engine/platform/application.h"

#include "engine/core/world.h"
#include "engine/platform/external_link.h"
#include "engine/platform/files.h"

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
