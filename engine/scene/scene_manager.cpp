/*
 * Keeps a registry of scene builders and a single pending index, which LoadScene sets and
 * ProcessPendingLoad consumes. Asking twice before the load happens keeps the last request.
 * Indices must be zero or more, because a negative one stands for "none".
 */
#include "engine/scene/scene_manager.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
struct Entry {
    std::string name;
    SceneManager::Builder builder;
};
std::map<int, Entry>& Registry() {
    static std::map<int, Entry> r;
    return r;
}
int g_active = -1;
int g_pending = -1;
std::string g_activeName;
}  // namespace

void SceneManager::Register(int index, std::string name, Builder builder) {
    Registry()[index] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::ClearRegistry() {
    Registry().clear();
    g_active = g_pending = -1;
    g_activeName.clear();
}

bool SceneManager::HasScene(int index) { return Registry().count(index) > 0; }

bool SceneManager::LoadScene(int index) {
    if (!HasScene(index)) {
        Log::Error("SCENE: no scene with build index " + std::to_string(index));
        return false;
    }
    g_pending = index;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    // The map is walked in index order, so of two scenes with the same name the lower index wins.
    for (const auto& [index, e] : Registry())
        if (e.name == name) return LoadScene(index);
    Log::Error("SCENE: no scene named '" + name + "'");
    return false;
}

int SceneManager::activeSceneIndex() { return g_active; }
const std::string& SceneManager::activeSceneName() { return g_activeName; }
bool SceneManager::loadPending() { return g_pending >= 0; }

Event<int>& SceneManager::sceneLoaded() {
    static Event<int> e;
    return e;
}

void SceneManager::ProcessPendingLoad() {
    if (g_pending < 0) return;
    const int index = g_pending;
    // Cleared before the teardown and the build, so a LoadScene made during either stays queued
    // for the next call.
    g_pending = -1;
    World& w = World::Get();
    w.DestroySceneObjectsNow();
    const Entry& e = Registry().at(index);
    // Set before the builder runs, so code called while building already reads the new scene as
    // active.
    g_active = index;
    g_activeName = e.name;
    w.BeginBuild();
    if (e.builder) e.builder();
    w.EndBuild();
    sceneLoaded().Raise(index);
}

}  // namespace engine
