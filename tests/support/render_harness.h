#pragma once
// OffscreenRenderer: a software renderer drawing into memory for one test, so a scene test can
// look at pixels. Make it after the SceneHarness (which sets the screen size) and let it go out
// of scope first; every frame the harness steps is drawn, and the last one can be read.
//
//   SceneHarness h;
//   OffscreenRenderer r;           // Screen::width() x Screen::height()
//   h.Build([] { ... });  h.Step();
//   EXPECT_TRUE(r.PixelAtWorld({0, 1}).Near({255, 0, 0}));
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
    // Every channel within `tolerance` of the other's.
    bool Near(Rgb o, int tolerance = 8) const;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// For readable failures: "(255, 0, 0)".
std::ostream& operator<<(std::ostream& os, const Rgb& c);

class OffscreenRenderer {
public:
    OffscreenRenderer();
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // The whole last frame, row 0 at the top.
    RgbImage Frame() const;
    // A pixel of the last frame, x from the left, y from the top.
    Rgb Pixel(int x, int yFromTop) const;
    // The pixel under a world point, through the main camera.
    Rgb PixelAtWorld(Vec2 world) const;
    // Pixels of the last frame for which `match` holds.
    int Count(const std::function<bool(Rgb)>& match) const;

private:
    bool ok_ = false;
    std::string error_;
};

}  // namespace engine::testing
