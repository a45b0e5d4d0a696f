#pragma once
// Textures and sprites. A texture is pixels on the renderer (or, before a renderer exists,
// pixels kept in memory and uploaded on first use). A sprite is a rectangle of a texture with a
// pivot and a pixels-per-unit scale that give its size and origin in world units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The renderer texture, created on first use.
    SDL_Texture* sdl() const;

    // RGBA8 pixels, row 0 at the top.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Takes ownership of the surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // PNG bytes or file; SVG file rasterised at `scale` times its own size.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    static std::shared_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<Texture> LoadSvg(const std::string& path, float scale);
    // A 1x1 white texture for flat colour.
    static const std::shared_ptr<Texture>& White();

    const std::vector<std::uint8_t>& pixels() const { return rgba_; }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
    mutable SDL_Texture* sdl_ = nullptr;
    mutable const void* sdlOwner_ = nullptr;  // the renderer the texture was made on
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;  // texture pixels, y from the top
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    RectI rect;                 // the part of the texture
    Vec2 pivot{0.5f, 0.5f};     // normalised, origin at the sprite's bottom-left
    float pixelsPerUnit = 100;  // texture pixels per world unit

    Vec2 size() const { return {static_cast<float>(rect.w) / pixelsPerUnit, static_cast<float>(rect.h) / pixelsPerUnit}; }
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, RectI rect, Vec2 pivot, float pixelsPerUnit);
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
