#pragma once
// For the tests of the salon at the window shapes it is played in, with the test ad network on
// and a grown-up's consent already given, so its ads come and no consent question covers the
// salon.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/preferences.h"
#include "game/ads/test_ads_backend.h"
#include "game/scenes/scenes.h"
#include "support/harness.h"

namespace tresselle::testing {

struct WindowSize {
    int width, height;
};

inline const auto kSalonWindows = ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1280, 800});

inline std::string WindowName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

inline engine::testing::HarnessOptions WindowOptions(WindowSize size) {
    engine::testing::HarnessOptions options;
    options.width = size.width;
    options.height = size.height;
    return options;
}

// The game's scenes and persistent managers, the ad manager on the test network.
inline void StartWithTestAds(engine::testing::SceneHarness& h) {
    engine::Preferences::SetInt(TestAdsOptions{}.consentKey, kTestConsentGiven);
    const std::string backendBefore = Config().ads.backend;
    Config().ads.backend = "test";
    RegisterGameScenes();
    h.Build([] { CreatePersistentManagers(); });
    Config().ads.backend = backendBefore;
}

}  // namespace tresselle::testing
