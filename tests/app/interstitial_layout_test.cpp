// The test network's interstitial as a parent meets it in the salon, at the window shapes the
// game is played in: it never opens under the scene-change curtain (it waits until the curtain
// is gone), and its close control is big enough for a grown-up's thumb and clear of every
// control of the salon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_free_screen.h"
#include "game/ads/ad_manager.h"
#include "game/ads/test_ads_backend.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/fade_screen.h"
#include "game/tools/shower.h"
#include "support/harness.h"
#include "tests/app/test_ads_salon.h"

namespace tresselle {
namespace {

using testing::WindowSize;

bool Overlap(const app::ControlInfo& a, const app::ControlInfo& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class InterstitialLayout : public ::testing::TestWithParam<WindowSize> {};

TEST_P(InterstitialLayout, ComesAfterTheCurtainWithAThumbSizedCloseClearOfTheSalon) {
    const WindowSize size = GetParam();
    engine::testing::SceneHarness h(testing::WindowOptions(size));
    testing::StartWithTestAds(h);
    AdManager* ads = AdManager::instance;
    ASSERT_TRUE(ads && ads->backend);
    h.Advance(AdManager::kNoInterstitialFirstSeconds + 1);
    ASSERT_TRUE(ads->interstitial);

    // Into the salon as the menu goes there: through the curtain.
    ASSERT_TRUE(GameManager::instance->LoadCharacterRecord(0));
    FadeScreen::FadeOut([] {
        engine::SceneManager::LoadScene(kGameplayScene);
        FadeScreen::FadeIn(nullptr);
    });
    int curtainFrames = 0;
    for (int i = 0; i < 600 && (curtainFrames == 0 || SceneCurtain::up()); ++i) {
        h.Step();
        if (!SceneCurtain::up()) continue;
        ++curtainFrames;
        ASSERT_FALSE(ads->backend->fullScreenShowing()) << "the interstitial opened under the curtain";
    }
    ASSERT_GT(curtainFrames, 0);
    EXPECT_TRUE(h.Logged("AdManager: interstitial waits for the scene change to end"));
    h.Step(2);
    ASSERT_TRUE(ads->backend->fullScreenShowing()) << "it comes once the curtain is gone";

    h.Advance(5.5);
    const std::vector<app::ControlInfo> during = app::ListControls();
    const app::ControlInfo* close = nullptr;
    for (const app::ControlInfo& c : during)
        if (c.action == kTestAdCloseAction && c.visible) close = &c;
    ASSERT_NE(close, nullptr);
    const auto corners = close->object->GetComponent<engine::RectTransform>()->GetScreenCorners();
    const float widthPixels = std::abs(corners[2].x - corners[0].x);
    const float heightPixels = std::abs(corners[2].y - corners[0].y);
    EXPECT_GE(widthPixels, 0.10f * static_cast<float>(size.width)) << "not a grown-up's thumb wide";
    EXPECT_GE(heightPixels, 0.05f * static_cast<float>(size.height));
    const app::ControlInfo closeInfo = *close;
    const engine::Vec2 closeMin = glm::min(corners[0], corners[2]), closeMax = glm::max(corners[0], corners[2]);

    const auto point = app::FindActionPoint(kTestAdCloseAction, nullptr);
    ASSERT_TRUE(point.has_value());
    h.PressScreen(*point);
    h.Step();
    h.Release();
    h.Step(2);
    ASSERT_FALSE(ads->backend->fullScreenShowing());

    // The salon's own controls, now that the advert is gone: none where the close control was.
    int salonControls = 0;
    for (const app::ControlInfo& c : app::ListControls()) {
        if (!c.visible || !c.interactable) continue;
        ++salonControls;
        EXPECT_FALSE(Overlap(c, closeInfo)) << c.path << " (" << c.action << ") lies under the close control";
    }
    EXPECT_GT(salonControls, 5);
    // The shower head is dragged rather than tapped, so it is no bound control: its art, in
    // window pixels, must be clear of the close control as well.
    auto* shower = engine::World::Get().FindObjectOfType<Shower>();
    ASSERT_NE(shower, nullptr);
    int showerParts = 0;
    for (auto* part : shower->gameObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!part->sprite) continue;
        ++showerParts;
        const engine::Bounds b = part->bounds();
        const engine::Vec2 p0 = app::WorldToWindowPixels({b.min().x, b.min().y});
        const engine::Vec2 p1 = app::WorldToWindowPixels({b.max().x, b.max().y});
        const engine::Vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
        const bool overlaps = lo.x < closeMax.x && closeMin.x < hi.x && lo.y < closeMax.y && closeMin.y < hi.y;
        EXPECT_FALSE(overlaps) << part->gameObject().name() << " of the shower head lies under the close control";
    }
    EXPECT_GT(showerParts, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, InterstitialLayout, testing::kSalonWindows, testing::WindowName);

}  // namespace
}  // namespace tresselle
