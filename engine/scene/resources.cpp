/*
 * Resolves a path and a type to one shared instance, with the process-wide state behind S().
 * LoadErased looks at the registered factories first and falls back to the loaders, caching what
 * either gives; the static cast in Load relies on its type checks. Unloading drops only the
 * cache's own reference, so an object still held elsewhere lives on beside the one a later load
 * builds.
 */
#include "engine/scene/resources.h"

#include <map>
#include <vector>

#include "engine/core/log.h"

#ifndef TRE_ASSET_DIR
#define TRE_ASSET_DIR "assets"
#endif

namespace engine {
namespace {
struct Entry {
    std::type_index type = typeid(void);
    Resources::ErasedFactory factory;
    // Null until the first load and again after an unload. A factory that returns null is asked
    // again on the next load.
    std::shared_ptr<void> instance;
};
struct State {
    std::map<std::string, Entry> registered;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> loaded;
    std::vector<std::pair<std::type_index, Resources::ErasedLoader>> loaders;
    std::string root = TRE_ASSET_DIR;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Resources::RegisterErased(const std::string& path, std::type_index type, ErasedFactory f) {
    // Registering a path again replaces its factory and drops the cached instance.
    S().registered[path] = Entry{type, std::move(f), nullptr};
}

void Resources::AddLoaderErased(std::type_index type, ErasedLoader l) { S().loaders.emplace_back(type, std::move(l)); }

std::shared_ptr<void> Resources::LoadErased(const std::string& path, std::type_index type) {
    State& s = S();
    if (auto it = s.registered.find(path); it != s.registered.end()) {
        Entry& e = it->second;
        // A registered path never falls through to the loaders, even when the type differs.
        if (e.type != type) return nullptr;
        if (!e.instance && e.factory) e.instance = e.factory();
        return e.instance;
    }
    const auto key = std::make_pair(path, type);
    if (auto it = s.loaded.find(key); it != s.loaded.end()) return it->second;
    // Loaders of this type are tried in the order they were added and the first non-null result
    // wins. Failures are not cached, so a later call tries them again.
    for (auto& [t, loader] : s.loaders) {
        if (t != type) continue;
        if (auto r = loader(path)) {
            s.loaded[key] = r;
            return r;
        }
    }
    return nullptr;
}

bool Resources::IsLoaded(const std::string& path) {
    State& s = S();
    if (auto it = s.registered.find(path); it != s.registered.end()) return it->second.instance != nullptr;
    for (const auto& [k, v] : s.loaded)
        if (k.first == path) return true;
    return false;
}

void Resources::Unload(const std::string& path) {
    State& s = S();
    if (auto it = s.registered.find(path); it != s.registered.end()) it->second.instance.reset();
    std::erase_if(s.loaded, [&](const auto& kv) { return kv.first.first == path; });
}

void Resources::UnloadAll() {
    State& s = S();
    for (auto& [p, e] : s.registered) e.instance.reset();
    s.loaded.clear();
}

// The asset root is kept.
void Resources::Clear() {
    State& s = S();
    s.registered.clear();
    s.loaded.clear();
    s.loaders.clear();
}

const std::string& Resources::AssetRoot() { return S().root; }
void Resources::SetAssetRoot(std::string root) { S().root = std::move(root); }
std::string Resources::AssetPath(const std::string& rel) { return S().root + "/" + rel; }

}  // namespace engine
