#pragma once
// AddressableManager: the persistent holder of the character template lists. One live instance
// (instance); a second one destroys itself (the component only, not its object). Before its
// first frame it runs loadingMenuScreen when that is set.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class AddressableManager : public engine::Component {
public:
    static inline AddressableManager* instance = nullptr;

    std::function<void()> loadingMenuScreen;
    std::vector<engine::Ref<engine::SceneObject>> gameplayCharacter;
    std::vector<engine::Ref<engine::SceneObject>> mainMenuCharacter;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace tresselle
