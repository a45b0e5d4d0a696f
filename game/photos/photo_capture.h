#pragma once
// The capture shared by the photo booth and the share screen: a user-interface rectangle mapped
// through the camera to screen pixels and read back from the drawn frame, then encoded as an
// 8-bit RGB PNG and written atomically.
//
// Encoding a full-screen frame takes longer than a frame (libpng at its default level needs
// around 100 ms for 1080 x 1920), so the encoding and the write run on a worker thread while
// the game goes on drawing; the caller's routine waits for the job to be done.
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace tresselle {

// Reads the rectangle's area of the frame drawn last. The corners go through the camera
// (bottom-left, top-left, top-right); width and height are cut toward zero to whole pixels.
// Nothing when there is no renderer or the area is empty. Call it at the end of the frame.
std::optional<engine::RgbImage> CaptureRect(const engine::RectTransform& rect, const engine::Camera& camera);

struct PhotoWriteResult {
    bool written = false;
    std::string error;  // why not, when not written
};

// Encodes and writes the image off the frame (engine::BackgroundWork: on a worker thread, or
// between frames in a single-threaded build).
// The image is moved into the job; the future is ready when the file is in place or failed.
std::future<PhotoWriteResult> WritePngAsync(engine::RgbImage image, std::string path);
// The same, on this thread.
PhotoWriteResult WritePng(const engine::RgbImage& image, const std::string& path);

// A texture of the captured pixels, for showing the photo without reading it back.
std::shared_ptr<engine::Texture> TextureOfImage(const engine::RgbImage& image);

}  // namespace tresselle
