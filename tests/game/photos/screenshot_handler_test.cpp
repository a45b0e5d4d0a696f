/*
 * Drives the photo booth of PhotoScene from the tap to the dismissed card, checking the PNG, the
 * preferences, the hidden buttons and the card on the way. Shoot waits for a settled card and
 * Dismiss for a handler that is no longer busy, so tests that take several photos alternate the
 * two. A new photo's number lies past those on disk and past a usable stored number, and a failed
 * write must use up no number. The last test checks the file name parser without a scene.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/core/transform.h"
#include "engine/platform/clock.h"
#include "photo_scene.h"

namespace tresselle::testing {
namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::testing::Rgb;

// The same colours as kBackdrop and kSquare in photo_scene.h, as bytes; change them together or
// the pixel checks fail.
const Rgb kBackdropRgb{200, 40, 90};
const Rgb kSquareRgb{20, 60, 220};

class ScreenshotHandlerTest : public PhotoScene {};

TEST_F(ScreenshotHandlerTest, TheFirstPhotoIsTheFramedRectanglePixelForPixelWithoutTheHiddenButtons) {
    Make();
    // Switched on first, so that finding it hidden at the end shows a change made by the shot.
    list->SetActive(true);
    ASSERT_TRUE(Shoot());

    ASSERT_TRUE(engine::FileExists(Shot(0)));
    const auto header = ReadPngHeader(Shot(0));
    ASSERT_TRUE(header);
    // The frame of 600 x 800 reference units is drawn at half scale on the test screen, which
    // gives 300 x 400 pixels.
    EXPECT_EQ(header->width, 300);
    EXPECT_EQ(header->height, 400);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, 2);  // RGB, no alpha
    // The default of -1 tells a missing key from a stored 0, which is the number of the first
    // photo.
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber", -1), 0);
    EXPECT_TRUE(engine::ParseLocalDateTimeText(Preferences::GetString("ScreenShot_0.png")));
    EXPECT_TRUE(h.Logged("Path: " + Shot(0)));

    const auto photo = ReadPng(Shot(0));
    ASSERT_TRUE(photo);
    // The blue square sits 200 reference units (100 px) left of the centre: photo x 50, y 200.
    EXPECT_TRUE(PixelOf(*photo, 50, 200).Near(kSquareRgb, 2)) << PixelOf(*photo, 50, 200);
    // Where the home button was drawn (50 px right and 100 px up of the centre) the backdrop shows.
    EXPECT_TRUE(PixelOf(*photo, 200, 100).Near(kBackdropRgb, 2)) << PixelOf(*photo, 200, 100);

    // Afterwards: home button back, the backdrop list stays hidden, the card shows the photo.
    EXPECT_TRUE(home->activeSelf());
    EXPECT_FALSE(list->activeSelf());
    ASSERT_TRUE(handler->capturePhoto->sprite);
    EXPECT_EQ(handler->capturePhoto->sprite->rect.w, 300);
    EXPECT_EQ(handler->capturePhoto->sprite->rect.h, 400);
    EXPECT_FALSE(camera->interactable);

    Dismiss();
    EXPECT_TRUE(camera->interactable);
    ASSERT_TRUE(Shoot());
    EXPECT_TRUE(engine::FileExists(Shot(1)));
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber", -1), 1);
    EXPECT_TRUE(Preferences::HasKey("ScreenShot_1.png"));
}

TEST_F(ScreenshotHandlerTest, AFractionalRectangleIsCutDownToWholePixels) {
    Make({301, 803});  // 150.5 x 401.5 pixels
    ASSERT_TRUE(Shoot());
    const auto header = ReadPngHeader(Shot(0));
    ASSERT_TRUE(header);
    // Both sizes end in half a pixel, so rounding up would show here as 151 and 402.
    EXPECT_EQ(header->width, 150);
    EXPECT_EQ(header->height, 401);
}

TEST_F(ScreenshotHandlerTest, PressesCountOnlyOnceTheCardHasSettled) {
    Make();
    TapCamera();
    // During the capture, the flash and the pop-in a press changes nothing.
    for (int i = 0; i < 20; ++i) {
        h.PressWorld({2, -4});
        h.Step();
        h.Release();
        h.Step(3);
        EXPECT_FALSE(handler->isPhotoCaptureScreen && camera->interactable);
        // Stops at the first settled card, because the next press would dismiss it and the wait
        // below would never see the flag.
        if (handler->isPhotoCaptureScreen) break;
    }
    ASSERT_TRUE(StepUntilShot([&] { return handler->isPhotoCaptureScreen; }, 30.0));
    engine::Transform& card = handler->capturePhoto->transform();
    EXPECT_NEAR(card.localScale().x, 1.0f, 1e-4f);
    // The card may rest tilted by up to 10 degrees either way. Angles wrap at 360, so a tilt of -4
    // reads as 356 and needs the second half of the check.
    const float z = card.localEulerAngles().z;
    EXPECT_TRUE(z <= 10.01f || z >= 349.99f) << z;
    EXPECT_TRUE(handler->cameraFlashImage->gameObject().activeSelf());

    h.PressWorld({2, -4});
    h.Step();
    h.Release();
    // The flag has to fall in the frame of the press; the release has not been stepped yet.
    EXPECT_FALSE(handler->isPhotoCaptureScreen);
    h.Step(5);
    // A second press during the dismissal does nothing either.
    h.PressWorld({2, -4});
    h.Step();
    h.Release();
    EXPECT_FALSE(camera->interactable);
    // The photo is already on disk, so waiting in game time is enough and StepUntilShot's
    // real-time allowance is not needed.
    ASSERT_TRUE(h.StepUntil([&] { return camera->interactable; }, 2.0));
    EXPECT_FALSE(handler->cameraFlashImage->gameObject().activeSelf());
    EXPECT_NEAR(handler->capturePhoto->transform().localScale().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(handler->cameraFlashImage->color.w, 0.0f);
    EXPECT_FALSE(fs::exists(Shot(1)));
}

// Photos 0 to 4 exist when 2 is deleted. Filling the gap would give 2, and counting the four files
// left would give 4 and replace a photo; one past the highest gives 5.
TEST_F(ScreenshotHandlerTest, AfterADeletedPhotoTheNumbersGoOn) {
    Make();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Shoot()) << i;
        Dismiss();
    }
    fs::remove(Shot(2));
    ASSERT_TRUE(Shoot());
    EXPECT_TRUE(fs::exists(Shot(5)));
    EXPECT_FALSE(fs::exists(Shot(2)));
}

// What the store may hold for "ScreenshotNumber", with photos 0 to 2 already in the folder.
struct NumberCase {
    const char* name;
    // Runs after the scene is built and before the shot, so the stored value must be read when the
    // photo is taken.
    std::function<void()> store;
    int expected;
};

class ScreenshotNumberTest : public ScreenshotHandlerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ScreenshotNumberTest, NeverReplacesAPhotoNorWritesOutsideTheFolder) {
    Make();
    fs::create_directories(ScreenShotFolder());
    // Plain text is enough here, as the names decide the numbering; the distinct contents reveal
    // any overwritten file.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine::WriteFileAtomic(Shot(i), std::string("photo ") + char('0' + i)));
    GetParam().store();
    ASSERT_TRUE(Shoot());
    EXPECT_TRUE(fs::exists(Shot(GetParam().expected)));
    // Whatever type the key held before, it must end as an integer with the new photo's number.
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber", -1), GetParam().expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*engine::ReadFileText(Shot(i)), std::string("photo ") + char('0' + i));
    // Nothing else appeared anywhere in the data directory.
    int files = 0;
    // Searches the whole data directory, so a photo written beside the folder is caught too. The
    // total of 4 is the three files from above and the new one.
    for (const auto& e : fs::recursive_directory_iterator(h.dataDir()))
        if (e.is_regular_file() && e.path().extension() == ".png") {
            ++files;
            EXPECT_EQ(e.path().parent_path(), fs::path(ScreenShotFolder()));
        }
    EXPECT_EQ(files, 4);
}

// Six cases end at 3, one past the highest file: the key is missing, negative, of another type,
// behind the files, or INT_MAX, where adding one would overflow. Only a stored 9 is ahead of the
// folder and leads to 10. The last argument turns each case name into a test name, so names must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Stored, ScreenshotNumberTest,
    ::testing::Values(NumberCase{"Missing", [] {}, 3},
                      NumberCase{"Negative", [] { Preferences::SetInt("ScreenshotNumber", -7); }, 3},
                      NumberCase{"Text", [] { Preferences::SetString("ScreenshotNumber", "../../x"); }, 3},
                      NumberCase{"Float", [] { Preferences::SetFloat("ScreenshotNumber", 1.5f); }, 3},
                      NumberCase{"Largest", [] { Preferences::SetInt("ScreenshotNumber", INT_MAX); }, 3},
                      NumberCase{"Behind", [] { Preferences::SetInt("ScreenshotNumber", 0); }, 3},
                      NumberCase{"Ahead", [] { Preferences::SetInt("ScreenshotNumber", 9); }, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenshotHandlerTest, AnUnwritableFolderLeavesPhotosAndPreferencesAsTheyWere) {
    Make();
    ASSERT_TRUE(Shoot());
    Dismiss();
    const auto before = engine::ReadFileBytes(Shot(0));
    const std::string stamp = Preferences::GetString("ScreenShot_0.png");
    // The folder turns into something nothing can be written into.
    fs::remove_all(ScreenShotFolder());
    // A regular file now occupies the folder's path, so no file can be created beneath it,
    // whatever permissions the test runs with.
    ASSERT_TRUE(engine::WriteFileAtomic(ScreenShotFolder(), std::string("not a folder")));

    TapCamera();
    ASSERT_TRUE(StepUntilShot([&] { return !handler->busy(); }, 30.0));
    // Extra frames, so that a card or flash arriving late would still be caught by the checks
    // below.
    h.Step(90);
    EXPECT_TRUE(camera->interactable);
    EXPECT_TRUE(home->activeSelf());
    EXPECT_NEAR(handler->capturePhoto->transform().localScale().x, 0.0f, 1e-6f);
    EXPECT_FALSE(handler->cameraFlashImage->gameObject().activeSelf());
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber", -1), 0);
    EXPECT_FALSE(Preferences::HasKey("ScreenShot_1.png"));
    EXPECT_EQ(Preferences::GetString("ScreenShot_0.png"), stamp);
    EXPECT_TRUE(h.LoggedContaining("PHOTOS: the photo was not saved"));
    fs::remove(ScreenShotFolder());
    fs::create_directories(ScreenShotFolder());
    // Photo 0 went with the folder; putting it back makes disk and stored number agree again, so
    // the next shot must be 1.
    ASSERT_TRUE(engine::WriteFileAtomic(Shot(0), *before));
    // Once the folder is back the number that was never saved is taken.
    ASSERT_TRUE(Shoot());
    EXPECT_TRUE(fs::exists(Shot(1)));
}

// Returning false makes the write fail before the finished data gets its final name.
bool FailRename(const std::string&) { return false; }

TEST_F(ScreenshotHandlerTest, AWriteThatFailsHalfWayKeepsTheEarlierPhotoAndShowsNoCard) {
    Make();
    ASSERT_TRUE(Shoot());
    Dismiss();
    const auto before = engine::ReadFileBytes(Shot(0));
    engine::SetBeforeRenameHookForTesting(&FailRename);
    TapCamera();
    const bool done = StepUntilShot([&] { return !handler->busy(); }, 30.0);
    // Cleared before the assertion on purpose: a failing ASSERT_TRUE leaves the test at once and
    // would keep the hook set for later tests.
    engine::SetBeforeRenameHookForTesting(nullptr);
    ASSERT_TRUE(done);
    EXPECT_FALSE(fs::exists(Shot(1)));
    EXPECT_EQ(engine::ReadFileBytes(Shot(0)), before);
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber", -1), 0);
    EXPECT_FALSE(Preferences::HasKey("ScreenShot_1.png"));
    EXPECT_TRUE(camera->interactable);
    EXPECT_NEAR(handler->capturePhoto->transform().localScale().x, 0.0f, 1e-6f);
    EXPECT_FALSE(handler->cameraFlashImage->gameObject().activeSelf());
    // The next shot takes the number that was never saved.
    ASSERT_TRUE(Shoot());
    EXPECT_TRUE(fs::exists(Shot(1)));
}

TEST(PhotoFileNames, OnlyTheNamesTheCaptureWritesAreNumbered) {
    EXPECT_EQ(PhotoNumberOfFileName("0.png"), 0);
    EXPECT_EQ(PhotoNumberOfFileName("17.png"), 17);
    EXPECT_EQ(PhotoNumberOfFileName("2147483647.png"), INT_MAX);
    for (const char* name : {"", ".png", "007.png", "-1.png", "+1.png", "a.png", "1.PNG", "1.png.tmp-abc123",
                             "1 .png", "2147483648.png", "1.jpg", "..png"})
        EXPECT_FALSE(PhotoNumberOfFileName(name)) << name;
}

}  // namespace
}  // namespace tresselle::testing
