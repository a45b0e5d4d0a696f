/*
 * Starts the process-wide Renderer on a memory target and reads its pixels back for tests. Reads
 * are measured from the bottom of the screen while callers count rows from the top, so the y axis
 * is flipped on the way. Failures do not throw: they show as ok() being false, an empty image or a
 * colour of -1s.
 */
#include "support/render_harness.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"

namespace engine::testing {

bool Rgb::Near(Rgb o, int tolerance) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

OffscreenRenderer::OffscreenRenderer() : OffscreenRenderer(Screen::width(), Screen::height()) {}

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    ok_ = Renderer::InitOffscreen(width, height, &error_);
    if (!ok_) Log::Error("offscreen renderer: " + error_);
}

OffscreenRenderer::~OffscreenRenderer() { Renderer::Shutdown(); }

RgbImage OffscreenRenderer::Frame() const {
    auto img = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return img ? *img : RgbImage{};
}

Rgb OffscreenRenderer::Pixel(int x, int yFromTop) const {
    // One pixel, read as the one-pixel rectangle with its bottom edge at the row's bottom.
    const auto img = Renderer::ReadPixels(static_cast<float>(x), static_cast<float>(Screen::height() - 1 - yFromTop), 1, 1);
    if (!img || img->rgb.size() < 3) return {-1, -1, -1};
    return {img->rgb[0], img->rgb[1], img->rgb[2]};
}

Rgb OffscreenRenderer::PixelAtWorld(Vec2 world) const {
    const Camera* cam = Camera::main();
    if (!cam) return {-1, -1, -1};
    const Vec3 p = cam->WorldToScreenPoint(Vec3(world, 0));
    // This flip is undone by the one in Pixel: at height 960, p.y = 700.4 gives row 259, which
    // Pixel reads at 960 - 1 - 259 = 700.
    return Pixel(static_cast<int>(std::floor(p.x)), Screen::height() - 1 - static_cast<int>(std::floor(p.y)));
}

int OffscreenRenderer::Count(const std::function<bool(Rgb)>& match) const {
    const RgbImage img = Frame();
    int n = 0;
    // The i + 2 bound keeps all three channel reads inside the data, and an empty image from a
    // failed read counts as 0.
    for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
        if (match({img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]})) ++n;
    return n;
}

}  // namespace engine::testing
