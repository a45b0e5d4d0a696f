/*
 * Walks from an object up through its parents to decide whether input may reach it; the nearest
 * enabled group that decides wins, and without one input is allowed.
 */
#include "engine/ui/opacity_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

bool OpacityGroup::AllowsInteraction(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        int verdict = -1;  // the first enabled group that decides: 0 refuses, 1 allows
        t->gameObject().ForEachComponent<OpacityGroup>([&](OpacityGroup* g) {
            if (verdict >= 0 || !g->enabled()) return;
            // Tested first, so a non-interactable group refuses even when it ignores its parents.
            if (!g->interactable)
                verdict = 0;
            else if (g->ignoreParentGroups)
                verdict = 1;
        });
        if (verdict >= 0) return verdict == 1;
    }
    return true;
}

}  // namespace engine
