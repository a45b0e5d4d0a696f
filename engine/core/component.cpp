/*
 * Forwards component calls to the owning object and to the World, which also holds the routines.
 * The name and transform accessors dereference owner_, which SceneObject sets on attaching, while
 * isActiveAndEnabled reads false without an owner.
 */
#include "engine/core/component.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::uint32_t detail::ComponentTypeIndex(const std::type_info& type) {
    static std::unordered_map<const std::type_info*, std::uint32_t> indices;
    // The size is read before the insertion, so new types get 0, 1, 2 and so on, and a known type
    // keeps its number.
    return indices.try_emplace(&type, static_cast<std::uint32_t>(indices.size())).first->second;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World& w = World::Get();
    // During a build or under an inactive object only the flag changes.
    if (w.building() || !owner_->activeInHierarchy()) return;
    if (on)
        w.EnableComponent(this);
    else
        w.DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Warning("ROUTINE: cannot start a routine on inactive '" + owner_->name() + "'");
        return {};
    }
    return World::Get().routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() { World::Get().routines().StopAllOf(this); }

}  // namespace engine
