/*
 * Drives the share screen: choosing frames, placing, dragging and undoing stickers, capturing the
 * decorated picture and handing it to the share sheet. The fixture points the sheet at a folder in
 * the harness's data directory and catches clipboard text in a string. Open() instantiates the
 * screen and replaces its grown-up gate with one the test controls through gatePasses. Shared()
 * presses the share button and waits for the work to end, after which tests read the picture file
 * back and check its pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/photos/photo_files.h"
#include "game/photos/share_canvas_builder.h"
#include "game/photos/ui_share.h"
#include "game/scenes/scene_helpers.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace tresselle::testing {
namespace {

namespace fs = std::filesystem;

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ShareSheet::SetDestinationForTesting(h.dataDir() + "/Pictures");
        engine::ShareSheet::SetClipboardForTesting([this](const std::string& text) {
            // Keeps the text for the test to search instead of touching the real clipboard.
            clipboard = text;
            return true;
        });
    }
    // Both overrides are static and outlive the fixture, and the clipboard callback captures this
    // fixture's address, so it must be cleared before the fixture is destroyed.
    void TearDown() override {
        engine::ShareSheet::SetDestinationForTesting("");
        engine::ShareSheet::SetClipboardForTesting({});
    }
    void Open() {
        h.Build([&] { AddMainCamera(); });
        share = engine::Instantiate(MakeShareCanvasTemplate())->GetComponent<UiShare>();
        // A grown-up who always passes the gate, unless the test says otherwise.
        share->askGrownUp = [this](std::function<void()> action) {
            // Counted before the decision, so a refused request shows up too. The action runs at
            // once, inside the button click.
            ++gateAsked;
            if (gatePasses) action();
        };
        h.Step();
    }
    // The sprite each placed sticker shows, newest first.
    std::vector<engine::SpritePtr> Placed() const {
        std::vector<engine::SpritePtr> out;
        // An entry tests false once its sticker object has been destroyed, and such entries are
        // passed over.
        for (const auto& s : share->stickerList)
            if (s) out.push_back(s->GetComponent<engine::Image>()->sprite);
        return out;
    }
    // Takes the same index as OnStickerPlace(), so a placed sticker can be compared with its
    // source art.
    engine::SpritePtr Sticker(int i) const { return share->stickerData->gameData[static_cast<std::size_t>(i)].sprite; }
    // True means that the sharing has ended, not that a picture exists, so callers check the file
    // themselves.
    bool Shared() {
        share->OnShareButtonClick();
        h.Step();
        return h.StepUntil([&] { return !share->sharing(); }, 30.0);
    }

    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    UiShare* share = nullptr;
    std::string clipboard;
    int gateAsked = 0;
    bool gatePasses = true;
};

TEST_F(ShareTest, AtLeastEightFramesAndStickersEachWithItsArt) {
    Open();
    ASSERT_GE(share->FrameData->gameData.size(), 8u);
    ASSERT_GE(share->stickerData->gameData.size(), 8u);
    for (const auto& d : share->FrameData->gameData) EXPECT_TRUE(d.sprite);
    for (const auto& d : share->stickerData->gameData) EXPECT_TRUE(d.sprite);
}

TEST_F(ShareTest, UndoTakesStickersOffNewestFirst) {
    Open();
    share->OnStickerPlace(4);
    share->OnStickerPlace(9);
    share->OnStickerPlace(2);
    // Each new sticker goes to the front of the list: placing 4, 9, 2 reads back as 2, 9, 4.
    EXPECT_EQ(Placed(), (std::vector<engine::SpritePtr>{Sticker(2), Sticker(9), Sticker(4)}));
    share->OnRemoveStickerButtonClick();
    share->OnRemoveStickerButtonClick();
    h.Step();
    EXPECT_EQ(Placed(), (std::vector<engine::SpritePtr>{Sticker(4)}));
    // Undo has to remove the scene object as well as the list entry, so the children are counted
    // too.
    EXPECT_EQ(share->stickerSpawnParent->transform().childCount(), 1);
    share->OnRemoveStickerButtonClick();
    // One sticker was left, so this second press meets an empty list and must do nothing.
    share->OnRemoveStickerButtonClick();
    h.Step();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(share->stickerSpawnParent->transform().childCount(), 0);
    share->OnStickerPlace(99);  // no such sticker: nothing placed
    EXPECT_TRUE(share->stickerList.empty());
}

TEST_F(ShareTest, TheLastFrameChosenShowsAndTabsSwapTheLists) {
    Open();
    share->BorderChange(3);
    share->BorderChange(1);
    EXPECT_EQ(share->characterBorderImage->sprite, share->FrameData->gameData[1].sprite);
    share->OnStrickerAndFrameButtonClick("Frame");
    EXPECT_TRUE(share->frameScrollView->activeSelf());
    EXPECT_FALSE(share->stickerScrollView->activeSelf());
    // An unknown tab name leaves the frame list showing.
    share->OnStrickerAndFrameButtonClick("Nothing");
    EXPECT_TRUE(share->frameScrollView->activeSelf());
    share->OnStrickerAndFrameButtonClick("Sticker");
    EXPECT_TRUE(share->stickerScrollView->activeSelf());
    EXPECT_FALSE(share->frameScrollView->activeSelf());
}

TEST_F(ShareTest, EachShareCapturesTheDecoratedRectangleAnew) {
    Open();
    share->BorderChange(0);
    ASSERT_TRUE(Shared());
    EXPECT_TRUE(h.Logged("Path: " + ShareablePicturePath()));
    // Read into memory now, because the second share writes to the same path.
    const auto first = engine::ReadFileBytes(ShareablePicturePath());
    ASSERT_TRUE(first);
    auto img = engine::DecodePngRgb(*first);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 430);  // 860 x 1016 reference units on the half-size test screen
    EXPECT_EQ(img->height, 508);

    // A sticker dead centre: the next picture shows it there.
    share->OnStickerPlace(0);
    share->stickerList.front()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 0});
    ASSERT_TRUE(Shared());
    auto second = engine::DecodePngRgb(*engine::ReadFileBytes(ShareablePicturePath()));
    ASSERT_TRUE(second);
    // Row 254 and column 215 are the middle of the 430 by 508 picture. The pixel's number is 254 *
    // 430 + 215 = 109435, and at three bytes each it starts at byte 328305.
    const std::size_t centre = (static_cast<std::size_t>(254) * 430 + 215) * 3;
    const std::size_t before = centre;
    EXPECT_NE(std::vector<std::uint8_t>(img->rgb.begin() + before, img->rgb.begin() + before + 3),
              std::vector<std::uint8_t>(second->rgb.begin() + centre, second->rgb.begin() + centre + 3));
    // The heart sticker is red where the plain picture was white.
    EXPECT_GT(second->rgb[centre], 200);
    // White is high in green as well, so a low green value is what tells the red sticker from the
    // plain picture.
    EXPECT_LT(second->rgb[centre + 1], 150);
}

TEST_F(ShareTest, TheShareSheetGetsThePictureTheTextAndTheLinkOnlyPastTheGate) {
    Open();
    gatePasses = false;
    share->OnShareButtonClick();
    // Leaves time for a capture that should not have started to show itself as a file.
    h.Advance(2.0);
    EXPECT_EQ(gateAsked, 1);
    EXPECT_FALSE(fs::exists(ShareablePicturePath()));

    gatePasses = true;
    ASSERT_TRUE(Shared());
    h.Step(2);
    EXPECT_TRUE(fs::exists(ShareablePicturePath()));
    EXPECT_TRUE(h.LoggedContaining("Share result: Completed, selected app: "));
    EXPECT_NE(clipboard.find("Download Tresselle"), std::string::npos);
    EXPECT_NE(clipboard.find(kRateUsLink), std::string::npos);
    // The sheet's own copy, in the destination folder chosen in SetUp().
    EXPECT_TRUE(fs::exists(h.dataDir() + "/Pictures/ShareablePicture.png"));
}

TEST_F(ShareTest, AStickerFollowsTheFingerAndStaysOnThePicture) {
    Open();
    share->OnStickerPlace(3);
    auto* rect = share->stickerList.front()->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({0, 0});
    h.Step();
    const auto c = rect->GetScreenCorners();
    // Corners 0 and 2 are diagonally opposite, so their mean is the sticker's centre on the
    // screen.
    const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
    // 60 px right and 40 px up is 120 by 80 reference units on the half-size screen.
    h.PressScreen(centre);
    // The press gets a frame of its own before the first move, so the drag starts on the sticker.
    h.Step();
    for (int i = 1; i <= 10; ++i) {
        h.MoveScreen(centre + engine::Vec2(6.0f * i, 4.0f * i));
        h.Step();
    }
    h.Release();
    h.Step();
    // The tolerance of 2 units is one pixel on this screen.
    EXPECT_NEAR(rect->anchoredPosition().x, 120.0f, 2.0f);
    EXPECT_NEAR(rect->anchoredPosition().y, 80.0f, 2.0f);
    // Dragged far off: its centre stops at the picture's edge.
    h.PressScreen(centre + engine::Vec2(60, 40));
    h.Step();
    for (int i = 1; i <= 10; ++i) {
        // Ends 60 + 800 = 860 px right of the centre, or 1720 reference units, far beyond the
        // limit of 430.
        h.MoveScreen(centre + engine::Vec2(60.0f + 80.0f * i, 40.0f));
        h.Step();
    }
    h.Release();
    h.Step();
    EXPECT_NEAR(rect->anchoredPosition().x, 430.0f, 1.0f);  // half the 860 wide picture
    EXPECT_EQ(share->stickerList.size(), 1u);
}

TEST_F(ShareTest, CloseTakesTheScreenAndItsStickersAway) {
    Open();
    share->OnStickerPlace(1);
    // Taken before closing, since the share screen and its list are gone afterwards. The reference
    // turns false when the sticker object is destroyed.
    engine::Ref<engine::SceneObject> sticker = share->stickerList.front();
    share->OnCloseButtonClick();
    h.Step();
    EXPECT_FALSE(sticker);
    EXPECT_TRUE(engine::World::Get().FindObjectsOfType<UiShare>().empty());
}

}  // namespace
}  // namespace tresselle::testing
