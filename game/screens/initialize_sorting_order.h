#pragma once
// InitializeSortingOrder: stacks several layered characters so that their sprite layers never
// interleave. The first keeps her orders; each later one is lifted above everything before it.
// Only the first Add() shifts anything.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace tresselle {

class InitializeSortingOrder : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> characters;
    bool isInitialized = false;

    void Add();
};

}  // namespace tresselle
