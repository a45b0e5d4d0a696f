#pragma once
// Scenes are registered by build index and name and built in code. A load asked for during a
// frame takes effect at the start of the next one: every object that is not persistent is
// destroyed (OnDisable, OnDestroy), then the new scene's builder runs inside a build scope, so
// its objects wake together once it is complete.
#include <functional>
#include <string>

#include "engine/core/event.h"

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static void ClearRegistry();
    static bool HasScene(int buildIndex);

    // False (and logged) when no such scene is registered; nothing changes then.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(const std::string& name);

    static int activeSceneIndex();
    static const std::string& activeSceneName();
    static bool loadPending();

    // Raised after a scene was built and woken, with its build index.
    static Event<int>& sceneLoaded();

    // Frame loop only.
    static void ProcessPendingLoad();
};

}  // namespace engine
