#pragma once
// Built-in resources by path ("Audio/Shower", "CharacterData/Character_0", "GameplayCharacter/0").
// A path is either registered with a factory (data assets, templates) or found by a loader for
// its type (files under the asset folder: textures, clips). A loaded resource is one shared
// instance until it is unloaded; after an unload the next load builds it afresh from its
// factory, so edits made to a data asset are gone. A missing path gives nothing.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

class Resources {
public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>()>;
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T>
    static void Register(const std::string& path, Factory<T> factory) {
        RegisterErased(path, typeid(T), [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
    }
    // A loader for every path of type T that has no registered factory.
    template <class T>
    static void AddLoader(Loader<T> loader) {
        AddLoaderErased(typeid(T), [l = std::move(loader)](const std::string& p) -> std::shared_ptr<void> {
            return l(p);
        });
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(path, typeid(T)));
    }
    static bool IsLoaded(const std::string& path);
    static void Unload(const std::string& path);
    static void UnloadAll();
    // Forgets factories, loaders and loaded instances (tests, shutdown).
    static void Clear();

    // The folder that holds the game's asset files, and a path below it.
    static const std::string& AssetRoot();
    static void SetAssetRoot(std::string root);
    static std::string AssetPath(const std::string& relative);

    using ErasedFactory = std::function<std::shared_ptr<void>()>;
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&)>;

private:
    static void RegisterErased(const std::string& path, std::type_index type, ErasedFactory f);
    static void AddLoaderErased(std::type_index type, ErasedLoader l);
    static std::shared_ptr<void> LoadErased(const std::string& path, std::type_index type);
};

}  // namespace engine
