/*
 * Turns a rectangle of the drawn frame into pixels, then into a PNG file or a texture. CaptureRect
 * yields an image that WritePngAsync takes over and encodes in the background through WritePng,
 * while TextureOfImage copies the same kind of image for display. A caller that needs both must
 * make the texture, or keep a copy, before moving the image away.
 */
#include "game/photos/photo_capture.h"

#include "engine/core/background_work.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace tresselle {

std::optional<engine::RgbImage> CaptureRect(const engine::RectTransform& rect, const engine::Camera& camera) {
    const std::array<engine::Vec3, 4> corners = rect.GetWorldCorners();
    const engine::Vec3 bottomLeft = camera.WorldToScreenPoint(corners[0]);
    const engine::Vec3 topLeft = camera.WorldToScreenPoint(corners[1]);
    const engine::Vec3 topRight = camera.WorldToScreenPoint(corners[2]);
    // Opposite corners give the size: bottom-left (100, 400), top-left (100, 1580) and top-right
    // (980, 1580) give 880 by 1180.
    const float width = topRight.x - bottomLeft.x;
    const float height = topLeft.y - bottomLeft.y;
    return engine::Renderer::ReadPixels(bottomLeft.x, bottomLeft.y, width, height);
}

PhotoWriteResult WritePng(const engine::RgbImage& image, const std::string& path) {
    PhotoWriteResult result;
    const std::vector<std::uint8_t> png = engine::EncodePng(image);
    // No bytes means the encoding failed; returning here leaves a file already at `path`
    // untouched.
    if (png.empty()) {
        result.error = "the picture could not be encoded";
        return result;
    }
    result.written = engine::WriteFileAtomic(path, png, &result.error);
    return result;
}

std::future<PhotoWriteResult> WritePngAsync(engine::RgbImage image, std::string path) {
    // A promise can be moved but not copied; holding it and the image by shared pointer keeps the
    // lambda copyable and both alive after this function returns.
    auto job = std::make_shared<std::pair<engine::RgbImage, std::string>>(std::move(image), std::move(path));
    auto done = std::make_shared<std::promise<PhotoWriteResult>>();
    std::future<PhotoWriteResult> result = done->get_future();
    // The work counts as pending until its result is ready, so that whoever waits for it
    // (a headless run, the end of the program) finds the result there.
    engine::BackgroundWork::Run([job, done] { done->set_value(WritePng(job->first, job->second)); });
    return result;
}

std::shared_ptr<engine::Texture> TextureOfImage(const engine::RgbImage& image) {
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // Checked before the loop indexes the bytes: a 2 by 3 picture must hold exactly 18.
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != pixels * 3) return nullptr;
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[i * 4 + 0] = image.rgb[i * 3 + 0];
        rgba[i * 4 + 1] = image.rgb[i * 3 + 1];
        rgba[i * 4 + 2] = image.rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return engine::Texture::FromPixels(image.width, image.height, std::move(rgba));
}

}  // namespace tresselle
