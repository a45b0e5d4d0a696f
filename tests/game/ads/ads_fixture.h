#pragma once
// Helpers for the advertising tests: an ad manager on a chosen network, and taps on controls found
// by the operation they are bound to.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/ads_backend.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_manager.h"
#include "support/harness.h"

namespace tresselle::testing {

inline AdManager* MakeAdManager(engine::testing::SceneHarness& h, std::unique_ptr<engine::ads::AdsBackend> network,
                                bool testAds = true) {
    AdManager* manager = nullptr;
    h.Build([&] {
        manager = engine::World::Get().Create("AdManager")->AddComponent<AdManager>();
        manager->_isTestAds = testAds;
        manager->androidBannerAdId = "live-banner";
        manager->androidinterstitialAdId = "live-interstitial";
        manager->androidVideoAdId = "live-video";
        manager->androidTestBannerAdId = "test-banner";
        manager->androidTestInterstitialAdId = "test-interstitial";
        manager->androidTestVideoAdId = "test-video";
        manager->backend = std::move(network);
    });
    return manager;
}

// The active control bound to `action`, or null.
inline engine::SceneObject* FindBound(const std::string& action) {
    for (engine::BoundAction* b : engine::World::Get().FindObjectsOfType<engine::BoundAction>())
        if (b->action == action && b->gameObject().activeInHierarchy()) return &b->gameObject();
    return nullptr;
}

// Taps the middle of the control bound to `action`; false when there is none on screen.
inline bool TapBound(engine::testing::SceneHarness& h, const std::string& action) {
    engine::SceneObject* o = FindBound(action);
    if (!o) return false;
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) return false;
    const auto c = rt->GetScreenCorners();
    const engine::Vec2 middle = (c[0] + c[2]) * 0.5f;
    h.PressScreen(middle);
    h.Step();
    h.Release();
    h.Step();
    return true;
}

}  // namespace tresselle::testing
