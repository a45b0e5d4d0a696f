#pragma once
// A small salon stand-in for the photo tests: the main camera, a canvas with a flat magenta
// backdrop, a green home button and a blue square inside the framed rectangle, the photo button,
// a backdrop list, and the photo booth built over them, drawn by an offscreen renderer.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "game/input/game_play_input_handler.h"
#include "game/photos/photo_booth_builder.h"
#include "game/photos/photo_files.h"
#include "game/photos/screenshot_handler.h"
#include "game/scenes/scene_helpers.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace tresselle::testing {

inline const engine::Color kBackdrop{200 / 255.0f, 40 / 255.0f, 90 / 255.0f, 1};
inline const engine::Color kHome{30 / 255.0f, 180 / 255.0f, 60 / 255.0f, 1};
inline const engine::Color kSquare{20 / 255.0f, 60 / 255.0f, 220 / 255.0f, 1};

struct PngHeader {
    int width = 0, height = 0, bitDepth = 0, colourType = 0;
};
inline std::optional<PngHeader> ReadPngHeader(const std::string& path) {
    auto bytes = engine::ReadFileBytes(path);
    if (!bytes || bytes->size() < 26) return std::nullopt;
    auto be = [&](int at) {
        const auto& b = *bytes;
        return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    return PngHeader{be(16), be(20), (*bytes)[24], (*bytes)[25]};
}
inline std::optional<engine::RgbImage> ReadPng(const std::string& path) {
    auto bytes = engine::ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return engine::DecodePngRgb(*bytes);
}
inline engine::testing::Rgb PixelOf(const engine::RgbImage& img, int x, int yFromTop) {
    const std::size_t i = (static_cast<std::size_t>(yFromTop) * img.width + x) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

class PhotoScene : public ::testing::Test {
protected:
    // The framed rectangle is 600 x 800 reference units at the centre (300 x 400 pixels on
    // the 540 x 960 test screen, which scales the reference canvas by one half).
    void Make(engine::Vec2 targetSize = {600, 800}) {
        h.Build([&] {
            AddMainCamera();
            engine::World::Get().Create("GamePlayInputHandler")->AddComponent<GamePlayInputHandler>();
            engine::Canvas* ui = engine::CreateCanvas("GameplayUI", 10);
            engine::Transform& root = ui->transform();
            engine::CreateImage("Backdrop", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {3000, 3000}, nullptr, kBackdrop);
            square = engine::CreateImage("Square", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {100, 100}, nullptr,
                                         kSquare);
            home = &engine::CreateButton("Home", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {200, 200}, nullptr, kHome)
                        ->gameObject();
            camera = engine::CreateButton("Camera", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -800}, {200, 200});
            list = engine::World::Get().Create("PhotoBgList", &root);
            PhotoBoothSetup setup;
            setup.targetParent = &root;
            setup.targetPosition = {0, 0};
            setup.targetSize = targetSize;
            setup.homeButton = home;
            setup.bgColorScrollView = list;
            setup.cameraButton = camera;
            handler = BuildPhotoBooth(setup);
        });
        h.Step();
    }
    void TapCamera() { h.TapUi({540, 1760}); }
    // Steps until `done` holds, for up to `seconds` of game time, and while a shot is under way
    // also in real time for as long as its file takes to write (up to 10 s): the photo is
    // written on its own thread, and frames that change nothing on screen take no time at all.
    bool StepUntilShot(const std::function<bool()>& done, double seconds) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        double t = 0;
        while (!done()) {
            if (t >= seconds && (!handler->busy() || std::chrono::steady_clock::now() > giveUp)) return false;
            h.Step();
            t += h.frameTime();
            if (handler->busy()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Takes a photo with the button and waits until its card has settled.
    bool Shoot() {
        TapCamera();
        return StepUntilShot([&] { return handler->isPhotoCaptureScreen || !handler->busy(); }, 30.0) &&
               handler->isPhotoCaptureScreen;
    }
    // Dismisses a settled card and waits until the camera is ready again.
    void Dismiss() {
        h.PressWorld({2, -4});
        h.Step();
        h.Release();
        StepUntilShot([&] { return !handler->busy(); }, 30.0);
    }
    std::string Shot(int n) const { return ScreenShotPath(n); }

    engine::testing::SceneHarness h;
    engine::testing::OffscreenRenderer renderer;
    ScreenshotHandler* handler = nullptr;
    engine::Image* square = nullptr;
    engine::SceneObject* home = nullptr;
    engine::SceneObject* list = nullptr;
    engine::Button* camera = nullptr;
};

}  // namespace tresselle::testing
