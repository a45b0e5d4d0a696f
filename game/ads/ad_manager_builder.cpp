#include "game/ads/ad_manager_builder.h"

#include "engine/core/world.h"
#include "game/ads/ad_manager.h"
#include "game/ads/test_ads_backend.h"

namespace tresselle {

std::unique_ptr<engine::ads::AdsBackend> MakeAdsBackend(std::string_view name) {
    if (name == "test") return MakeTestAdsBackend();
    return engine::ads::MakeOffAdsBackend();
}

engine::SceneObject* CreateAdManager(const AdsConfig& config) {
    // Built in one scope so that every field below is in place when the manager wakes.
    engine::World::Get().BeginBuild();
    engine::SceneObject* object = engine::World::Get().Create("AdManager");
    auto* manager = object->AddComponent<AdManager>();
    manager->_isTestAds = config.isTestAds;
    manager->androidBannerAdId = config.bannerAdId;
    manager->androidinterstitialAdId = config.interstitialAdId;
    manager->androidVideoAdId = config.videoAdId;
    manager->androidTestBannerAdId = config.testBannerAdId;
    manager->androidTestInterstitialAdId = config.testInterstitialAdId;
    manager->androidTestVideoAdId = config.testVideoAdId;
    // A copy that is about to destroy itself must not start a second network.
    if (!AdManager::instance) manager->backend = MakeAdsBackend(config.backend);
    engine::World::Get().EndBuild();
    return object;
}

}  // namespace tresselle
