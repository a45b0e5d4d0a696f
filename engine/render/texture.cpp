#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/raster.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The width and height the root <svg> element declares, when both are plain numbers or
// pixels (all of our art). Reading them saves rasterising the file once just to learn its size.
bool DeclaredSvgSize(const std::vector<std::uint8_t>& bytes, Vec2& out) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    const auto close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(open, close - open);
    auto attribute = [&](std::string_view name, float& value) {
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // A whole attribute name: preceded by a space, followed by ="
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])) || tag.substr(at + name.size(), 2) != "=\"") continue;
            const std::size_t start = at + name.size() + 2;
            const std::size_t end = tag.find('"', start);
            if (end == std::string_view::npos) return false;
            std::string number(tag.substr(start, end - start));
            if (number.ends_with("px")) number.resize(number.size() - 2);
            char* stop = nullptr;
            value = std::strtof(number.c_str(), &stop);
            return stop && *stop == '\0' && !number.empty() && value > 0 && std::isfinite(value);
        }
        return false;
    };
    float w = 0, h = 0;
    if (!attribute("width", w) || !attribute("height", h)) return false;
    out = Vec2(w, h);
    return true;
}

// An SVG file's bytes rasterised to exactly w x h pixels; null when they do not rasterise.
SDL_Surface* RasteriseSvg(const std::vector<std::uint8_t>& bytes, int w, int h) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// A surface's pixels as tightly packed RGBA8 rows; empty when it cannot be converted.
std::vector<std::uint8_t> SurfaceRgba(SDL_Surface* surface, int& w, int& h) {
    std::vector<std::uint8_t> pixels;
    w = h = 0;
    if (!surface) return pixels;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return pixels;
    pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row, src + static_cast<std::size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    w = rgba->w;
    h = rgba->h;
    SDL_FreeSurface(rgba);
    return pixels;
}

}  // namespace

Texture::Texture() {
    static std::atomic<std::uint64_t> made{0};
    serial_ = ++made;
}

Texture::~Texture() {
    // A texture made on an earlier renderer was freed with that renderer.
    if (sdl_ && sdlGeneration_ != 0 && sdlGeneration_ == Renderer::generation()) SDL_DestroyTexture(sdl_);
}

const raster::AlphaExtents* Texture::alphaExtents() const {
    if (pixels().empty()) return nullptr;
    if (!alpha_) alpha_ = std::make_unique<raster::AlphaExtents>(raster::MeasureAlpha(rgba_.data(), width_, height_));
    return alpha_.get();
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!rasterised_.load(std::memory_order_acquire)) Rasterise();
    return rgba_;
}

bool Texture::hasPixels() const { return rasterised_.load(std::memory_order_acquire) && !rgba_.empty(); }

void Texture::Rasterise() const {
    std::lock_guard<std::mutex> lock(rasterising_);
    if (rasterised_.load(std::memory_order_relaxed)) return;
    const auto bytes = ReadFileBytes(svgPath_);
    int w = 0, h = 0;
    std::vector<std::uint8_t> px = SurfaceRgba(bytes ? RasteriseSvg(*bytes, askedWidth_, askedHeight_) : nullptr, w, h);
    // Should a rounding disagree by a pixel, the texture keeps the size it was laid out with.
    if (px.empty() || std::abs(w - width_) > 1 || std::abs(h - height_) > 1) {
        // Drawn as nothing rather than not at all.
        if (!warned_) Log::Warning("RENDER: SVG not readable: " + svgPath_);
        warned_ = true;
        w = h = 0;
    }
    if (w != width_ || h != height_) {
        std::vector<std::uint8_t> fitted(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
        const std::size_t row = static_cast<std::size_t>(std::min(w, width_)) * 4;
        for (int y = 0; y < std::min(h, height_); ++y)
            std::memcpy(fitted.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4,
                        px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4, row);
        px = std::move(fitted);
    }
    rgba_ = std::move(px);
    rasterised_.store(true, std::memory_order_release);
}

void Texture::Release() {
    if (svgPath_.empty()) return;
    if (sdl_ && sdlGeneration_ != 0 && sdlGeneration_ == Renderer::generation()) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    sdlGeneration_ = 0;
    failedGeneration_ = 0;
    std::lock_guard<std::mutex> lock(rasterising_);
    rgba_.clear();
    rgba_.shrink_to_fit();
    rasterised_.store(false, std::memory_order_release);
}

SDL_Texture* Texture::sdl() const {
    const std::uint64_t live = Renderer::generation();
    // The offscreen renderer draws from the kept pixels and has no SDL renderer to upload to.
    if (live == 0 || !Renderer::sdl() || width_ <= 0 || height_ <= 0) return nullptr;
    if (sdl_ && sdlGeneration_ == live) return sdl_;
    sdl_ = nullptr;
    sdlGeneration_ = 0;
    if (failedGeneration_ == live) return nullptr;
    pixels();  // deferred art is rasterised now
    if (rgba_.empty()) {
        // Released after an upload to an earlier window renderer.
        Log::Warning("RENDER: texture pixels were released, nothing to upload");
        failedGeneration_ = live;
        return nullptr;
    }
    // In the frame's own pixel format: the software renderer blends noticeably faster without
    // a conversion per pixel, and it is the usual native format of the accelerated ones.
    SDL_Texture* t = SDL_CreateTexture(Renderer::sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    std::vector<std::uint8_t> argb(rgba_.size());
    const bool converted = SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, rgba_.data(), width_ * 4,
                                             SDL_PIXELFORMAT_ARGB8888, argb.data(), width_ * 4) == 0;
    if (!t || !converted || SDL_UpdateTexture(t, nullptr, argb.data(), width_ * 4) != 0) {
        Log::Warning(std::string("RENDER: texture upload failed: ") + SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        failedGeneration_ = live;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    sdl_ = t;
    sdlGeneration_ = live;
    if (!Renderer::keepsTexturePixels()) {
        coverage();  // the last chance to read the pixels
        // The window holds its own copy; ours would double the memory of every picture. Art
        // that can rasterise itself again does so if another renderer ever needs it.
        std::lock_guard<std::mutex> lock(rasterising_);
        rgba_.clear();
        rgba_.shrink_to_fit();
        if (!svgPath_.empty()) rasterised_.store(false, std::memory_order_release);
    }
    return sdl_;
}

const Texture::Coverage& Texture::coverage() const {
    if (coverage_.known || pixels().empty()) return coverage_;
    Coverage c;
    c.known = true;
    c.minX = c.minY = c.minSum = c.minDiff = INFINITY;
    c.maxX = c.maxY = c.maxSum = c.maxDiff = -INFINITY;
    // A bilinear sample at (x, y) in texels reads the texels whose centres lie less than one
    // texel away on each axis, so each non-transparent texel (i, j) colours the open square
    // (i - 0.5, i + 1.5) x (j - 0.5, j + 1.5). The corners of those squares for the first and
    // last such texel of each row bound all of them.
    auto add = [&](float x, float y) {
        c.minX = std::min(c.minX, x);
        c.maxX = std::max(c.maxX, x);
        c.minY = std::min(c.minY, y);
        c.maxY = std::max(c.maxY, y);
        c.minSum = std::min(c.minSum, x + y);
        c.maxSum = std::max(c.maxSum, x + y);
        c.minDiff = std::min(c.minDiff, x - y);
        c.maxDiff = std::max(c.maxDiff, x - y);
    };
    bool any = false;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = rgba_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x)
            if (row[x * 4 + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        any = true;
        const float fy = static_cast<float>(y);
        for (const float cx : {static_cast<float>(first) - 0.5f, static_cast<float>(last) + 1.5f}) {
            add(cx, fy - 0.5f);
            add(cx, fy + 1.5f);
        }
    }
    c.empty = !any;
    if (any) {
        // Samples beyond the edges repeat the edge texels; nothing is drawn outside the texture.
        c.minX = std::max(c.minX, 0.0f);
        c.minY = std::max(c.minY, 0.0f);
        c.maxX = std::min(c.maxX, static_cast<float>(width_));
        c.maxY = std::min(c.maxY, static_cast<float>(height_));
    }
    // The opaque rectangle grows from the middle texel, a row or column at a time on each side
    // whose next row or column is all opaque.
    auto opaque = [&](int x, int y) {
        return rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4 + 3] == 255;
    };
    int x0 = width_ / 2, y0 = height_ / 2, x1 = x0, y1 = y0;  // inclusive texels
    if (opaque(x0, y0)) {
        auto rowOpaque = [&](int y) {
            for (int x = x0; x <= x1; ++x)
                if (!opaque(x, y)) return false;
            return true;
        };
        auto columnOpaque = [&](int x) {
            for (int y = y0; y <= y1; ++y)
                if (!opaque(x, y)) return false;
            return true;
        };
        for (bool grew = true; grew;) {
            grew = false;
            if (y0 > 0 && rowOpaque(y0 - 1)) --y0, grew = true;
            if (y1 + 1 < height_ && rowOpaque(y1 + 1)) ++y1, grew = true;
            if (x0 > 0 && columnOpaque(x0 - 1)) --x0, grew = true;
            if (x1 + 1 < width_ && columnOpaque(x1 + 1)) ++x1, grew = true;
        }
        // Samples between the centres of opaque texels read only opaque texels; at the texture's
        // edges the edge texels repeat.
        c.opaqueX0 = x0 == 0 ? 0.0f : static_cast<float>(x0) + 0.5f;
        c.opaqueY0 = y0 == 0 ? 0.0f : static_cast<float>(y0) + 0.5f;
        c.opaqueX1 = x1 + 1 == width_ ? static_cast<float>(width_) : static_cast<float>(x1) + 0.5f;
        c.opaqueY1 = y1 + 1 == height_ ? static_cast<float>(height_) : static_cast<float>(y1) + 0.5f;
    }
    coverage_ = c;
    return coverage_;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->rgba_ = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = SurfaceRgba(surface, w, h);
    return FromPixels(w, h, std::move(pixels));
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Warning("RENDER: image not readable: " + path);
        return nullptr;
    }
    return FromSurface(s);
}

std::shared_ptr<Texture> Texture::DecodePng(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // Typed, so that bytes of some other format are refused rather than guessed at.
    return FromSurface(IMG_LoadTyped_RW(rw, 1, "PNG"));
}

std::shared_ptr<Texture> Texture::LoadSvg(const std::string& path, float scale, Vec2* naturalSize) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes || bytes->empty()) {
        Log::Warning("RENDER: image not readable: " + path);
        return nullptr;
    }
    auto rasterise = [&](int w, int h) { return RasteriseSvg(*bytes, w, h); };
    Vec2 declared(0, 0);
    SDL_Surface* natural = nullptr;
    if (!DeclaredSvgSize(*bytes, declared)) {
        // Sizes in other units: let the rasteriser work the size out at scale 1.
        natural = rasterise(0, 0);
        if (!natural) {
            Log::Warning("RENDER: SVG not readable: " + path);
            return nullptr;
        }
        declared = Vec2(static_cast<float>(natural->w), static_cast<float>(natural->h));
    }
    if (naturalSize) *naturalSize = declared;
    const bool unscaled = !(scale > 0) || std::fabs(scale - 1.0f) < 1e-6f;
    const bool measured = natural != nullptr;
    if (natural && unscaled) return FromSurface(natural);
    if (natural) SDL_FreeSurface(natural);
    const float s = unscaled ? 1.0f : scale;
    const int w = std::max(1, static_cast<int>(std::lround(declared.x * s)));
    const int h = std::max(1, static_cast<int>(std::lround(declared.y * s)));
    if (!measured) {
        // The size is known without drawing: the pixels wait until something needs them. The
        // rasteriser fits the picture into the asked size keeping its proportions, one scale for
        // both sides, and rounds each side up; the same sums here give the size it will make.
        const float fit = std::min(static_cast<float>(w) / declared.x, static_cast<float>(h) / declared.y);
        std::shared_ptr<Texture> t(new Texture());
        t->width_ = std::max(1, static_cast<int>(std::ceil(declared.x * fit)));
        t->height_ = std::max(1, static_cast<int>(std::ceil(declared.y * fit)));
        t->askedWidth_ = w;
        t->askedHeight_ = h;
        t->svgPath_ = path;
        t->rasterised_.store(false, std::memory_order_relaxed);
        return t;
    }
    SDL_Surface* sized = rasterise(w, h);
    if (!sized) {
        Log::Warning("RENDER: SVG not readable: " + path);
        return nullptr;
    }
    return FromSurface(sized);
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255});
    return white;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, RectI rect, Vec2 pivot, float pixelsPerUnit) {
    if (!texture || rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > texture->width() ||
        rect.y + rect.h > texture->height() || !(pixelsPerUnit > 0))
        return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::optional<DecodedPicture> DecodePngToFit(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) || maxWidth <= 0 || maxHeight <= 0)
        return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    int w = 0, h = 0;
    std::vector<std::uint8_t> full = SurfaceRgba(IMG_LoadTyped_RW(rw, 1, "PNG"), w, h);
    if (full.empty() || w <= 0 || h <= 0) return std::nullopt;
    DecodedPicture out;
    const double scale = std::min({1.0, static_cast<double>(maxWidth) / w, static_cast<double>(maxHeight) / h});
    out.width = std::clamp(static_cast<int>(std::lround(w * scale)), 1, std::min(w, maxWidth));
    out.height = std::clamp(static_cast<int>(std::lround(h * scale)), 1, std::min(h, maxHeight));
    if (out.width == w && out.height == h) {
        out.rgba = std::move(full);
        return out;
    }
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const auto span = [](int i, int from, int to) {  // source pixels [first, last) under pixel i
        const int first = static_cast<int>(static_cast<std::int64_t>(i) * from / to);
        const int last = static_cast<int>(static_cast<std::int64_t>(i + 1) * from / to);
        return std::pair{first, std::max(last, first + 1)};
    };
    for (int oy = 0; oy < out.height; ++oy) {
        const auto [y0, y1] = span(oy, h, out.height);
        for (int ox = 0; ox < out.width; ++ox) {
            const auto [x0, x1] = span(ox, w, out.width);
            // Weighted by opacity, so that transparent pixels lend the average no colour.
            std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* p = full.data() + (static_cast<std::size_t>(y) * w + x0) * 4;
                for (int x = x0; x < x1; ++x, p += 4) {
                    r += std::uint64_t{p[0]} * p[3];
                    g += std::uint64_t{p[1]} * p[3];
                    b += std::uint64_t{p[2]} * p[3];
                    a += p[3];
                    ++n;
                }
            }
            std::uint8_t* d = out.rgba.data() + (static_cast<std::size_t>(oy) * out.width + ox) * 4;
            if (a > 0) {
                d[0] = static_cast<std::uint8_t>((r + a / 2) / a);
                d[1] = static_cast<std::uint8_t>((g + a / 2) / a);
                d[2] = static_cast<std::uint8_t>((b + a / 2) / a);
            }
            d[3] = static_cast<std::uint8_t>((a + n / 2) / n);
        }
    }
    return out;
}

}  // namespace engine
