#pragma once
// Textures and sprites. A texture is pixels on the renderer (or, before a renderer exists,
// pixels kept in memory and uploaded on first use). A sprite is a rectangle of a texture with a
// pivot and a pixels-per-unit scale that give its size and origin in world units.
//
// The decoded pixels stay in memory for the texture's whole life by default: the renderer can
// be shut down and another one started (tests switch between them), and each texture uploads
// itself again the first time the new renderer draws it. A game with one window for its whole
// run lets them go once uploaded (Renderer::SetKeepTexturePixels).
//
// SVG art is rasterised when its pixels are first needed (drawn, read), not when it is loaded:
// a character's dozens of hats and dresses cost nothing until one is worn. Such a texture can
// always make its pixels again from its file, so it can also give them up (Release).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine::raster {
struct AlphaExtents;
}

namespace engine {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The window renderer's texture, created on first use; null when no window renderer is
    // live (offscreen drawing reads pixels() instead) or the upload failed (the failure is
    // logged once per renderer).
    SDL_Texture* sdl() const;

    // RGBA8 pixels, row 0 at the top. Nothing when the size does not match the pixels.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Takes ownership of the surface (any pixel format); frees it in every case.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // A PNG file (or any image SDL_image reads); nothing, logged, when it cannot be read.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    // PNG bytes only; nothing when they are not a readable PNG.
    static std::shared_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
    // An SVG file at `scale` times its own size. `naturalSize`, when given, receives the size
    // the file declares (its width and height at scale 1). When the file declares it in pixels
    // (all of our art), the file is rasterised only when its pixels are first needed; a file
    // that then fails to rasterise draws as transparent pixels (logged once).
    static std::shared_ptr<Texture> LoadSvg(const std::string& path, float scale, Vec2* naturalSize = nullptr);
    // A 1x1 white texture for flat colour.
    static const std::shared_ptr<Texture>& White();

    // Where the kept pixels are not fully transparent (raster.h), measured on first use, for
    // the offscreen renderer; null without pixels. Called only from the thread that draws.
    const raster::AlphaExtents* alphaExtents() const;

    // Where sampling the texture bilinearly can give anything but full transparency, as an
    // octagon: bounds in texels (0 to width across, 0 to height down) of x, y, x + y and x - y.
    // Outside it every sample is transparent, so a quad of this texture need not be filled
    // there. Worked out from the pixels once (before a window upload lets them go).
    struct Coverage {
        bool known = false;  // false: the pixels were gone before anyone asked
        bool empty = false;  // nothing but transparent pixels
        float minX = 0, maxX = 0, minY = 0, maxY = 0, minSum = 0, maxSum = 0, minDiff = 0, maxDiff = 0;
        // A rectangle, in texels, where every bilinear sample is fully opaque (empty when
        // x0 >= x1): a quad of it drawn without transparency hides whatever lies under it there.
        float opaqueX0 = 0, opaqueY0 = 0, opaqueX1 = 0, opaqueY1 = 0;
    };
    const Coverage& coverage() const;
    // Rasterises deferred art first (safe from several drawing threads at once).
    const std::vector<std::uint8_t>& pixels() const;
    // Whether the pixels are in memory now (deferred art not yet rasterised, or released, is not).
    bool hasPixels() const;
    // Art that can make its pixels again lets go of them and of its window texture; the next
    // draw rasterises it afresh. Other textures keep everything. Main thread only.
    void Release();
    bool releasable() const { return !svgPath_.empty(); }
    // Unique in the process, never reused: tells the renderer a texture is the same one even
    // when a new texture takes a freed one's address.
    std::uint64_t serial() const { return serial_; }

private:
    Texture();
    void Rasterise() const;
    std::uint64_t serial_ = 0;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> rgba_;  // released after an upload unless kept (Renderer)
    // Deferred SVG art: its file, rasterised at width_ x height_ when the pixels are needed.
    std::string svgPath_;
    int askedWidth_ = 0, askedHeight_ = 0;  // the size asked of the rasteriser
    mutable std::atomic<bool> rasterised_{true};
    mutable std::mutex rasterising_;
    mutable bool warned_ = false;
    mutable SDL_Texture* sdl_ = nullptr;
    // Which renderer sdl_ was made on (Renderer::generation()); 0 for none.
    mutable std::uint64_t sdlGeneration_ = 0;
    mutable std::uint64_t failedGeneration_ = 0;
    mutable std::unique_ptr<raster::AlphaExtents> alpha_;
    mutable Coverage coverage_;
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
    // Nothing when there is no texture, the rectangle is empty or leaves the texture, or the
    // pixels per unit are not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, RectI rect, Vec2 pivot, float pixelsPerUnit);
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Pixels decoded from a picture, RGBA8, row 0 at the top.
struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// PNG bytes decoded and, when the picture is larger, scaled down to fit within maxWidth x
// maxHeight with its shape kept (each pixel the opacity-weighted average of those it covers);
// a smaller picture is kept as it is. Nothing when the bytes are not a readable PNG. Touches no
// renderer, so it may run on any thread; only the result is kept, so what stays in memory is
// the fitted size whatever the picture's own.
std::optional<DecodedPicture> DecodePngToFit(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight);

}  // namespace engine
