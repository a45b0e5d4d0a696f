#pragma once
// The renderer: SDL_Renderer on the host's window (accelerated, vsynced), or headless a
// software renderer drawing into an offscreen surface with the same pixels and read-back.
// It hooks itself into the frame: at the render step it collects the draw list from every
// registered Drawable, sorts it and draws it; at present it shows the frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

struct SDL_Renderer;

namespace engine {

class Host;

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // 24-bit, row 0 at the top
};

class Renderer {
public:
    // Headless when the host has no window. Screen::width/height give the target size.
    static bool Init(Host& host, std::string* error);
    static void Shutdown();
    static bool ready();
    static SDL_Renderer* sdl();
    // Textures belong to the renderer they were made on; this tells which one is live.
    static const void* identity();

    // Drawables register while enabled.
    static void AddDrawable(Drawable* d);
    static void RemoveDrawable(Drawable* d);

    // The render step (called by the frame loop through its hook).
    static void RenderFrame();
    static void Present();

    // Reads a rectangle of the drawn frame (pixels, bottom-left origin, as the camera gives
    // them), truncated to whole pixels and to the frame. Valid at end of frame.
    static std::optional<RgbImage> ReadPixels(float x, float y, float width, float height);
    // The scale at which vector art is rasterised: screen height / 1920.
    static float artScale();
};

// PNG encoding and decoding of captured images.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);
std::optional<RgbImage> DecodePngRgb(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
