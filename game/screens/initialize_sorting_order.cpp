#include "game/screens/initialize_sorting_order.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

namespace {

// The largest sorting order among every renderer of the character, hidden parts included; at
// least 0.
int LargestOrder(const engine::SceneObject& character) {
    int m = 0;
    for (auto* r : character.GetComponentsInChildren<engine::SpriteRenderer>(true)) m = std::max(m, r->sortingOrder);
    return m;
}

}  // namespace

void InitializeSortingOrder::Add() {
    if (isInitialized) return;
    isInitialized = true;
    if (characters.empty() || !characters.front()) return;
    int m = LargestOrder(*characters.front());
    int shift = 0;
    for (std::size_t i = 1; i < characters.size(); ++i) {
        if (!characters[i]) continue;
        shift += m + 1;
        // The next lift is measured on this character's orders as they were before its own.
        m = LargestOrder(*characters[i]);
        for (auto* r : characters[i]->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sortingOrder += shift;
    }
}

}  // namespace tresselle
