/*
 * Runs the photo gallery against real PNG files on disk: which files it lists and in what order,
 * the love count beside a photo, deleting, sharing, going back, and how many thumbnails stay
 * loaded. One fixture owns the harness, an offscreen renderer and pointers into the built scene. A
 * test puts its files, their ages and any preferences in place first, then calls Open(), which
 * builds the scene and swaps the menu for the panel. Thumbnails arrive over later frames, so
 * checks on them come after Settle().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/photos/gallery_builder.h"
#include "game/photos/gallery_image_details.h"
#include "game/photos/photo_files.h"
#include "game/photos/share_canvas_builder.h"
#include "game/photos/ui_gallery.h"
#include "game/photos/ui_share.h"
#include "game/scenes/scene_helpers.h"
#include "game/screens/base_system_back_button_handeler.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace tresselle::testing {
namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using namespace std::chrono_literals;

// Fills the whole picture with one grey level, three bytes a pixel. A failed ASSERT in here leaves
// this helper but not the calling test, which goes on without the file.
void WritePhoto(const std::string& path, int w = 60, int h = 80, std::uint8_t shade = 120) {
    engine::RgbImage img;
    img.width = w;
    img.height = h;
    img.rgb.assign(static_cast<std::size_t>(w) * h * 3, shade);
    ASSERT_TRUE(engine::WriteFileAtomic(path, engine::EncodePng(img)));
}
// Backdates the file's modification time, which decides the gallery's order. A larger value means
// an older photo, listed nearer the front.
void SetWritten(const std::string& path, std::chrono::seconds ago) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - ago);
}

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(ScreenShotFolder()); }
    // The menu stand-in with the gallery panel, shown as the gallery button would.
    void Open() {
        // Photos have to be on disk before this call, since the tests read the entry count
        // straight after it.
        h.Build([&] {
            AddMainCamera();
            engine::Canvas* ui = engine::CreateCanvas("Menu", 10);
            menu = engine::World::Get().Create("CharacterSelection", &ui->transform());
            panel = BuildGalleryPanel(ui->transform(), menu);
        });
        h.Step();
        menu->SetActive(false);
        panel->SetActive(true);
        gallery = panel->GetComponent<UiGallery>();
        h.Step(2);
    }
    // Walks the entries in gallery order and leaves out the inactive ones. A deleted or
    // undecodable photo keeps its slot and is just hidden, so entryCount() can be larger than this
    // list and the indexes of later entries do not shift.
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (int i = 0; i < gallery->entryCount(); ++i)
            if (gallery->entry(i)->gameObject().activeSelf())
                out.push_back(fs::path(gallery->entry(i)->imagePath).filename().string());
        return out;
    }
    // Gives false if the thumbnails are still not settled at the limit, so callers wrap it in
    // ASSERT_TRUE.
    bool Settle() {
        return h.StepUntil([&] { return gallery->thumbnailsSettled(); }, 30.0);
    }

    // Declared before the renderer, so it is constructed first and destroyed last.
    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    engine::SceneObject* menu = nullptr;
    engine::SceneObject* panel = nullptr;
    UiGallery* gallery = nullptr;
};

TEST_F(GalleryTest, NoFolderOrAnEmptyOneShowsNoEntry) {
    // SetUp() has just created the folder, so it is removed again to get the missing-folder case.
    fs::remove_all(ScreenShotFolder());
    Open();
    EXPECT_EQ(gallery->entryCount(), 0);
    EXPECT_TRUE(gallery->emptyMessage->activeSelf());
}

TEST_F(GalleryTest, ListsDecodablePhotosOldestFirstAndSkipsTheRest) {
    const std::string d = ScreenShotFolder() + "/";
    WritePhoto(d + "7.png");
    SetWritten(d + "7.png", 1h);
    WritePhoto(d + "3.png");
    SetWritten(d + "3.png", 26h);  // yesterday: listed first whatever its number
    // A header that promises a photo and a body that is not one.
    auto good = engine::ReadFileBytes(d + "7.png");
    // Forty bytes keep the 8-byte PNG signature and the complete 25-byte header chunk, 33 bytes
    // together. The size can still be read as 60 by 80, but the pixel data is cut off.
    good->resize(40);
    ASSERT_TRUE(engine::WriteFileAtomic(d + "5.png", *good));
    SetWritten(d + "5.png", 2h);
    ASSERT_TRUE(engine::WriteFileAtomic(d + "8.png", std::string()));               // empty
    ASSERT_TRUE(engine::WriteFileAtomic(d + "6.png", std::string("not a png at all, only text")));
    std::vector<std::uint8_t> huge = *engine::ReadFileBytes(d + "7.png");
    // A PNG stores width and height as big-endian 32-bit numbers at bytes 16 to 23. 0x4E20 is 78 *
    // 256 + 32 = 20000, and at three bytes a pixel such a picture would take 1.2 billion bytes.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x4E, huge[19] = 0x20;  // 20000 wide
    huge[20] = 0, huge[21] = 0, huge[22] = 0x4E, huge[23] = 0x20;  // 20000 high
    ASSERT_TRUE(engine::WriteFileAtomic(d + "9.png", huge));
    std::vector<std::uint8_t> zero = *engine::ReadFileBytes(d + "7.png");
    // Clears width and height together; the PNG format does not allow zero for either.
    for (int i = 16; i < 24; ++i) zero[i] = 0;
    ASSERT_TRUE(engine::WriteFileAtomic(d + "10.png", zero));
    // These all hold a valid PNG, so it is the name alone that keeps them out: another extension,
    // leading zeros, a temporary suffix or a capitalised extension.
    for (const char* other : {"notes.txt", "1.jpg", "007.png", "2.png.tmp-abc123", "11.PNG"}) WritePhoto(d + other);
    fs::create_directories(d + "12.png");  // a folder with a photo's name

    Open();
    ASSERT_EQ(gallery->entryCount(), 3);  // 3, 5 and 7 pass the header check
    // Ages of 26, 2 and 1 hours give the order 3, 5, 7.
    EXPECT_EQ(fs::path(gallery->entry(0)->imagePath).filename(), "3.png");
    EXPECT_EQ(fs::path(gallery->entry(1)->imagePath).filename(), "5.png");
    for (const char* skipped : {"8.png", "6.png", "9.png", "10.png"})
        EXPECT_TRUE(h.LoggedContaining(std::string("GALLERY: skipped ") + skipped)) << skipped;
    ASSERT_TRUE(Settle());
    h.Step(2);
    // The truncated one is found out when it is decoded: hidden and logged.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"3.png", "7.png"}));
    EXPECT_TRUE(h.LoggedContaining("GALLERY: skipped 5.png"));
    // Photos 3 and 7; the entry that failed to decode does not count as loaded.
    EXPECT_EQ(gallery->loadedThumbnails(), 2);
    ASSERT_TRUE(gallery->entry(0)->image->sprite);
    EXPECT_EQ(gallery->entry(0)->image->sprite->rect.w, 60);  // small photos are never enlarged
}

struct LoveCase {
    // Becomes the last part of the generated test name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::chrono::seconds ago;
    const char* expected;
};

class LoveCountTest : public GalleryTest, public ::testing::WithParamInterface<LoveCase> {};

// The count is three times the minutes part of the photo's age, with whole hours dropped. 59
// minutes give 177, 65 minutes leave 5 and give 15, 20 seconds are no full minute and give 0, and
// a stamp two minutes ahead gives -6.
TEST_P(LoveCountTest, ThreeTimesTheMinutesWithinTheHour) {
    // On a whole second, as the stamps are written.
    const auto now = std::chrono::floor<std::chrono::seconds>(engine::Clock::Now());
    // Freezes the clock, so the age is exactly the case's value however long the test takes.
    engine::Clock::SetNowForTesting(now);
    Preferences::SetString("ScreenShot_4.png", engine::LocalDateTimeText(now - GetParam().ago));
    EXPECT_EQ(UiGallery::getLoveReactValue("ScreenShot_4.png"), GetParam().expected);
    // The override is static and would carry over into later tests. The check above is an EXPECT,
    // so this line is reached even when it fails.
    engine::Clock::SetNowForTesting(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Ages, LoveCountTest,
                         ::testing::Values(LoveCase{"SixtyFiveMinutes", 65min, "15"},
                                           LoveCase{"FiftyNineMinutes", 59min, "177"},
                                           LoveCase{"TwoMinutes", 2min, "6"}, LoveCase{"JustNow", 20s, "0"},
                                           LoveCase{"ClockSetBack", -2min, "-6"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryTest, APhotoWithoutAReadableStampCountsFromNothing) {
    EXPECT_EQ(UiGallery::getLoveReactValue("ScreenShot_1.png"), "0");
    // Asking for the count of an unstamped photo also stores a stamp that parses, so counting
    // starts from that moment.
    EXPECT_TRUE(engine::ParseLocalDateTimeText(Preferences::GetString("ScreenShot_1.png")));
    EXPECT_TRUE(h.LoggedContaining("GALLERY: no time stamp for ScreenShot_1.png"));
    Preferences::SetString("ScreenShot_2.png", "23.12.2026 17:00:00");
    EXPECT_EQ(UiGallery::getLoveReactValue("ScreenShot_2.png"), "0");

    WritePhoto(ScreenShotPath(3));
    Open();
    ASSERT_EQ(gallery->entryCount(), 1);
    EXPECT_EQ(gallery->entry(0)->reactText->text, "0");
    // Filling the gallery takes the same path: 3.png had no stamp before Open() and has one under
    // its own key afterwards.
    EXPECT_TRUE(Preferences::HasKey("ScreenShot_3.png"));
}

TEST_F(GalleryTest, DeletingHidesTheEntryAndTheNextGalleryNoLongerListsIt) {
    for (int i = 0; i < 3; ++i) {
        WritePhoto(ScreenShotPath(i));
        // Ages of 100, 99 and 98 seconds put the photos in number order.
        SetWritten(ScreenShotPath(i), std::chrono::seconds(100 - i));
    }
    Preferences::SetString("ScreenShot_1.png", engine::NowLocalDateTimeText());
    Open();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"0.png", "1.png", "2.png"}));
    gallery->entry(1)->DeleteImage();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"0.png", "2.png"}));
    EXPECT_FALSE(fs::exists(ScreenShotPath(1)));
    // Deleting removes the picture file but leaves its time stamp in the preferences.
    EXPECT_TRUE(Preferences::HasKey("ScreenShot_1.png"));
    // A file that has vanished meanwhile: the entry just goes.
    fs::remove(ScreenShotPath(2));
    // Still index 2, because the entry deleted before it was hidden and not taken out.
    gallery->entry(2)->DeleteImage();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"0.png"}));
    h.Step();

    // The hidden entries go with the old panel. The list that Open() then builds comes from the
    // folder, where 0.png alone is left.
    engine::World::Get().Destroy(panel);
    h.Step();
    Open();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"0.png"}));
}

TEST_F(GalleryTest, HomeGoesBackToTheCharacters) {
    Open();
    gallery->OnHomeButtonClick();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
}

TEST_F(GalleryTest, TheBackKeyGoesBackToTheCharactersToo) {
    h.Build([] {
        engine::World::Get().Create("SystemBackButton")->AddComponent<HomeScreenSystemBackButtonHandeler>();
    });
    Open();
    ASSERT_TRUE(panel->activeSelf());
    h.PressBack();
    h.Step(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
}

TEST_F(GalleryTest, ShareOpensTheShareScreenWithThePhotoItself) {
    // This is the one gallery test that opens the share screen, and the one that registers the
    // photo content first.
    RegisterPhotoContent();
    WritePhoto(ScreenShotPath(0), 300, 400, 200);
    Open();
    ASSERT_EQ(gallery->entryCount(), 1);
    gallery->entry(0)->SharePicture();
    h.Step();
    auto shares = engine::World::Get().FindObjectsOfType<UiShare>();
    ASSERT_EQ(shares.size(), 1u);
    ASSERT_TRUE(shares[0]->characterImage->sprite);
    // The share screen has to receive the photo at its full 300 by 400.
    EXPECT_EQ(shares[0]->characterImage->sprite->rect.w, 300);
    EXPECT_EQ(shares[0]->characterImage->sprite->rect.h, 400);
    EXPECT_EQ(shares[0]->gameObject().name(), "ShareCanvas(Clone)");
}

TEST_F(GalleryTest, OnlyPhotosNearTheViewHoldASmallPicture) {
    for (int i = 0; i < 40; ++i) {
        // The shade runs from 0 to 39 * 5 = 195, which fits in a byte.
        WritePhoto(ScreenShotPath(i), 90, 120, static_cast<std::uint8_t>(i * 5));
        SetWritten(ScreenShotPath(i), std::chrono::seconds(1000 - i));
    }
    Open();
    ASSERT_EQ(gallery->entryCount(), 40);
    ASSERT_TRUE(Settle());
    const int nearTop = gallery->loadedThumbnails();
    EXPECT_GT(nearTop, 0);
    // The upper bound is what proves that distant photos are not loaded: with 40 entries, fewer
    // than 24 may hold a picture.
    EXPECT_LT(nearTop, 24);
    EXPECT_TRUE(gallery->entry(0)->image->sprite != gallery->placeholder);
    EXPECT_TRUE(gallery->entry(39)->image->sprite == gallery->placeholder);

    auto* scroll = panel->GetComponentInChildren<engine::ScrollView>();
    scroll->SetVerticalNormalizedPosition(0);  // the bottom end
    // The gallery had settled at the top, so a few frames pass for it to notice the new position
    // before waiting again.
    h.Step(2);
    ASSERT_TRUE(Settle());
    h.Step();
    EXPECT_TRUE(gallery->entry(39)->image->sprite != gallery->placeholder);
    // Scrolling away gives the picture up again: the first entry is back on the shared
    // placeholder.
    EXPECT_TRUE(gallery->entry(0)->image->sprite == gallery->placeholder);
    EXPECT_LT(gallery->loadedThumbnails(), 30);
}

}  // namespace
}  // namespace tresselle::testing
