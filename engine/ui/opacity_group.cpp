#include "engine/ui/opacity_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

bool OpacityGroup::AllowsInteraction(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (OpacityGroup* g : t->gameObject().GetComponents<OpacityGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace engine
