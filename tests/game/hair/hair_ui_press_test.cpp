#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_build.h"
#include "hair_fixture.h"

namespace tresselle::testing {
namespace {

using DrierUnderAButton = HairScene;

// A button lying inside the drying area: the tool controller does not look at the user
// interface, so its loop starts, but the strands ignore the press and drying never starts.
TEST_F(DrierUnderAButton, StartsTheLoopButNeverTheDryingAndStopsAtRelease) {
    BuildScene({StrandSpec{Vec3(1, 1, 0), 180.0f, 1.0f}});
    int clicks = 0;
    h.Build([&] {
        engine::Canvas* ui = engine::CreateCanvas("UI", 10);
        // World (0, 3) on a 540 x 960 screen is reference point (540, 480) from the top-left.
        engine::Button* b = engine::CreateButton("Over the hair", ui->transform(), {0.5f, 1.0f}, {0.5f, 0.5f},
                                                 {0.0f, -480.0f}, {300.0f, 300.0f});
        b->onClick.Subscribe([&] { ++clicks; });
    });
    h.Step();
    Select(Tool::HairDrier);
    Press({0, 3});
    EXPECT_TRUE(controller->isSoundStart);
    EXPECT_FALSE(manager->isHairDrierStart);
    Move({0.2f, 3.0f});
    EXPECT_FLOAT_EQ(Angle(0), 180.0f);
    Lift();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(controller->isSoundStart);

    // The same press away from the button dries as usual.
    Press({-0.8f, 3.0f});
    EXPECT_TRUE(manager->isHairDrierStart);
    Lift();
}

}  // namespace
}  // namespace tresselle::testing
