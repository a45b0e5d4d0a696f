#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/photos/photo_files.h"
#include "game/photos/screenshot_handler.h"
#include "game/scenes/scenes.h"
#include "game/screens/horizontal_scroll_snap_new.h"
#include "photo_scene.h"

namespace tresselle::testing {
namespace {

// Gives the first match, or null when no bound action carries this text, so the test asserts the
// result before using it.
engine::Button* ButtonBoundTo(const std::string& action) {
    for (auto* b : engine::World::Get().FindObjectsOfType<engine::BoundAction>())
        if (b->action == action) return b->GetComponent<engine::Button>();
    return nullptr;
}

// The camera prop in the real salon photographs what the photo frame shows.
TEST(SalonPhotoTest, TheCameraPropTakesThePhotoOfTheFrame) {
    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    RegisterGameScenes();
    CreatePersistentManagers();
    h.LoadScene(kGameplayScene);
    h.Advance(5.0);  // she walks in
    auto* pager = engine::World::Get().FindObjectOfType<HorizontalScrollSnapNew>();
    ASSERT_NE(pager, nullptr);
    pager->ChangePage(7);
    h.Advance(1.5);
    engine::Button* camera = ButtonBoundTo("UiGameplay.OnCameraButtonClick()");
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->IsInteractable());
    auto* handler = engine::World::Get().FindObjectOfType<ScreenshotHandler>();
    ASSERT_NE(handler, nullptr);
    engine::Button* homeButton = ButtonBoundTo("UiGameplay.OnHomeButtonClick()");
    ASSERT_NE(homeButton, nullptr);
    engine::SceneObject* home = &homeButton->gameObject();

    // Raising the event skips touch input, hence the separate IsInteractable check above. No frame
    // is stepped before the next check, so the home button must vanish within the click itself.
    camera->onClick.Raise();
    EXPECT_FALSE(home->activeSelf());
    ASSERT_TRUE(h.StepUntil([&] { return handler->isPhotoCaptureScreen; }, 30.0));
    EXPECT_TRUE(home->activeSelf());

    // The photo is exactly as large as the frame is drawn on this screen.
    auto* frame = engine::World::Get().Find("PhotoFrame")->GetComponent<engine::SpriteRenderer>();
    const auto header = ReadPngHeader(ScreenShotPath(0));
    ASSERT_TRUE(header);
    // This makes 96 pixels per world unit: a frame 3 units wide must give a photo 288 pixels wide,
    // give or take one.
    const float pixelsPerUnit = 960.0f / 10.0f;
    EXPECT_NEAR(header->width, frame->bounds().size().x * pixelsPerUnit, 1.0);
    EXPECT_NEAR(header->height, frame->bounds().size().y * pixelsPerUnit, 1.0);
    EXPECT_EQ(engine::Preferences::GetInt("ScreenshotNumber", -1), 0);
}

}  // namespace
}  // namespace tresselle::testing
