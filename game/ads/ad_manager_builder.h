#pragma once
// Makes the ad manager's object as a scene builder would: "AdManager" with its ad units, the
// test-units switch and the network named by the configuration.
#include <memory>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/platform/ads_backend.h"
#include "game/ads/ads_config.h"

namespace tresselle {

// The network of that name ("off" or "test"); anything else is the one that never fills.
std::unique_ptr<engine::ads::AdsBackend> MakeAdsBackend(std::string_view name);

engine::SceneObject* CreateAdManager(const AdsConfig& config);

}  // namespace tresselle
