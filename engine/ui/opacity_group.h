#pragma once
// OpacityGroup: one opacity for a whole subtree, and whether input reaches it.
// `alpha` multiplies the colour alpha of every graphic below (groups nest by multiplying).
// With `interactable` off, no button or toggle below reacts; with `blocksRaycasts` off, the
// graphics below are invisible to the pointer, which then reaches whatever lies beneath them.
// `ignoreParentGroups` starts a fresh product here instead of multiplying the groups above.
//
// RectMask: clips the drawing and the hit tests of everything below to its rectangle (the
// screen-aligned box around it). Scroll views put one on their viewport.
#include "engine/core/component.h"

namespace engine {

class OpacityGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups from this object up allow buttons below `object` to react.
    static bool AllowsInteraction(const SceneObject& object);
};

class RectMask : public Component {};

}  // namespace engine
