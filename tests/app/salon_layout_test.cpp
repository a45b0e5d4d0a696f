// The salon's layout at the window shapes it is played in, with the test network's banner on the
// screen: on every page of the tool bar, with every item list and the colour panel open, a press
// at the centre of each control on screen must reach that control, and none may sit under the
// banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"
#include "engine/core/world.h"
#include "engine/platform/ads_backend.h"
#include "engine/platform/preferences.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_manager.h"
#include "game/ads/test_ads_backend.h"
#include "game/character/ui_gameplay.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/horizontal_scroll_snap_new.h"
#include "game/tools/hair_controller.h"
#include "support/harness.h"
#include "tests/app/test_ads_salon.h"

namespace tresselle {
namespace {

using engine::Vec2;
using engine::World;

using testing::WindowSize;

// The banner's rectangle in window pixels (bottom-left origin), or an empty one.
struct PixelRect {
    Vec2 min{0, 0}, max{0, 0};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

PixelRect BannerRect() {
    engine::SceneObject* banner = World::Get().Find("Banner");
    if (!banner || !banner->activeInHierarchy()) return {};
    auto* rect = banner->GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const auto c = rect->GetScreenCorners();
    return {glm::min(c[0], c[2]), glm::max(c[0], c[2])};
}

// Every control that can be pressed now: reached by a press at its centre, clear of the banner.
void ExpectNothingCovered(const std::string& state, int* checked) {
    const PixelRect banner = BannerRect();
    for (const app::ControlInfo& c : app::ListControls()) {
        if (!c.visible || !c.interactable || !c.object) continue;
        ++*checked;
        EXPECT_EQ(app::CoveredBy(c), "") << state << ": " << c.path << " (" << c.action << ")";
        EXPECT_FALSE(banner.Contains(c.centreScreen)) << state << ": " << c.path << " is under the banner";
    }
}

class SalonLayout : public ::testing::TestWithParam<WindowSize> {};

TEST_P(SalonLayout, NoControlIsCoveredByAnotherOrByTheBanner) {
    engine::testing::SceneHarness h(testing::WindowOptions(GetParam()));
    testing::StartWithTestAds(h);
    ASSERT_TRUE(GameManager::instance->LoadCharacterRecord(0));
    h.LoadScene(kGameplayScene);
    h.Advance(2.5);
    // An interstitial may have come up over the salon as it opened: close it as a parent would.
    AdManager* ads = AdManager::instance;
    ASSERT_TRUE(ads && ads->backend && ads->bannerView);
    if (ads->backend->fullScreenShowing()) {
        h.Advance(6.0);
        const auto close = app::FindActionPoint(kTestAdCloseAction, nullptr);
        ASSERT_TRUE(close.has_value());
        h.PressScreen(*close);
        h.Step();
        h.Release();
        h.Step(2);
    }
    ASSERT_FALSE(ads->backend->fullScreenShowing());
    ASSERT_TRUE(ads->bannerView->visible()) << "the banner must be on the screen for this test to mean anything";
    h.Step(2);

    auto* ui = World::Get().FindObjectOfType<UiGameplay>();
    auto* pager = World::Get().FindObjectOfType<HorizontalScrollSnapNew>();
    ASSERT_TRUE(ui && pager);
    int checked = 0;
    for (int page = 0; page <= pager->itemsCount(); ++page) {
        pager->ChangePage(page);
        h.Advance(1.1);
        ExpectNothingCovered("page " + std::to_string(page), &checked);
    }
    for (std::size_t i = 0; i < ui->itemScrollView.size(); ++i) {
        ui->ActiveScrollview(ui->itemScrollView[i]);
        h.Step(2);
        ExpectNothingCovered("list " + ui->itemScrollView[i]->name(), &checked);
        ui->ActiveScrollview(nullptr);
    }
    HairController::instance->SetCurrentTool(HairController::Tool::HairColor);
    h.Step(2);
    ExpectNothingCovered("colour panel", &checked);
    // Page buttons, props, items, slots and home: far more than a handful were looked at.
    EXPECT_GT(checked, 60);
}

INSTANTIATE_TEST_SUITE_P(Windows, SalonLayout, testing::kSalonWindows, testing::WindowName);

}  // namespace
}  // namespace tresselle
