#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/host.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/raster.h"
#include "engine/render/sprite_resources.h"
#include "engine/render/texture.h"
#include "engine/render/worker_pool.h"

namespace engine {
namespace {

// Plain globals, never destroyed: textures read them from their destructors, which may run
// during static destruction after any other object here is gone.
SDL_Renderer* g_renderer = nullptr;  // windows only
std::uint64_t g_generation = 0;      // of the live renderer; 0 for none
std::uint64_t g_made = 0;

// Headless, the frame is plain ARGB8888 memory drawn by our own rasteriser: SDL's software
// triangles are slow and garble textured triangles whose corners lie far outside the frame.
struct Offscreen {
    bool live = false;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    raster::Target target() { return raster::Target{pixels.data(), width, height, width}; }
};

// One draw-list item ready for the rasteriser: its vertices in frame pixels are a range of
// State::rasterVertices, its indices those of the item.
struct RasterItem {
    raster::PixelRect area;
    const Texture* texture = nullptr;
    std::size_t firstVertex = 0, vertexCount = 0;
    const std::vector<int>* indices = nullptr;
};

struct State {
    std::vector<Drawable*> drawables;
    std::vector<Drawable*> walk;  // the frame's copy of drawables, its storage kept
    DrawList list;
    Offscreen offscreen;
    std::vector<SDL_Vertex> vertices;
    std::vector<raster::Vertex> rasterVertices;
    std::vector<RasterItem> rasterItems;
    std::vector<int> indices;
    World::HookId renderHook = 0, presentHook = 0;
    bool hooked = false;
    std::uint64_t removals = 0;  // lets the frame's walk notice drawables leaving mid-walk
    std::unique_ptr<WorkerPool> pool;  // offscreen only, made on the first frame drawn
};

State& S() {
    // Deliberately leaked: drawables unregister from destructors that can run at exit.
    static State* s = new State();
    return *s;
}

// The largest capture we agree to allocate; far beyond any screen.
constexpr int kMaxCaptureSide = 16384;

// Offscreen frames are shared by a few workers in interleaved stripes of rows, which keeps
// them evenly loaded however the art is spread over the frame.
constexpr int kStripeRows = 8;
constexpr unsigned kMaxWorkers = 8;

// Draws the recorded items into the offscreen frame, in order, with every worker drawing every
// item on its own stripes; the pixels do not depend on how the rows are shared out.
void DrawStripes(void* context, int index, int count) {
    State& s = *static_cast<State*>(context);
    const raster::Target target = s.offscreen.target();
    const raster::Rows rows{kStripeRows, count, index};
    for (const RasterItem& item : s.rasterItems) {
        raster::TextureView view;
        if (item.texture) view = {item.texture->pixels().data(), item.texture->width(), item.texture->height()};
        const raster::Mesh mesh{s.rasterVertices.data() + item.firstVertex, static_cast<int>(item.vertexCount),
                                item.indices->data(), static_cast<int>(item.indices->size())};
        // Textures are made with linear scaling, so a window samples them bilinearly too.
        raster::DrawTriangles(target, item.area, item.texture ? &view : nullptr, raster::Filter::Bilinear, mesh, rows);
    }
}

void DrawOffscreen(State& s) {
    if (!s.pool) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const int stripes = (s.offscreen.height + kStripeRows - 1) / kStripeRows;
        const int count = static_cast<int>(std::min({cores, kMaxWorkers, static_cast<unsigned>(std::max(1, stripes))}));
        s.pool = std::make_unique<WorkerPool>(count - 1);
    }
    s.pool->Run(&DrawStripes, &s);
}

void OutputSize(int& w, int& h) {
    w = h = 0;
    if (S().offscreen.live) {
        w = S().offscreen.width;
        h = S().offscreen.height;
    } else if (g_renderer) {
        SDL_GetRendererOutputSize(g_renderer, &w, &h);
    }
}

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return SDL_Color{ch(c.x), ch(c.y), ch(c.z), ch(c.w)};
}

// Hooks a newly made renderer (window or offscreen) into the frame.
void Finish() {
    g_generation = ++g_made;
    State& s = S();
    World& world = World::Get();
    s.renderHook = world.AddHook(World::Phase::Render, [] { Renderer::RenderFrame(); });
    s.presentHook = world.AddHook(World::Phase::Present, [] { Renderer::Present(); });
    s.hooked = true;
    RegisterSpriteLoader();
}

}  // namespace

bool Renderer::Init(Host& host, std::string* error) {
    if (host.headless() || !host.window()) return InitOffscreen(Screen::width(), Screen::height(), error);
    Shutdown();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    g_renderer = SDL_CreateRenderer(host.window(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g_renderer) {
        Log::Warning(std::string("RENDER: no accelerated renderer, drawing in software: ") + SDL_GetError());
        g_renderer = SDL_CreateRenderer(host.window(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!g_renderer) {
        if (error) *error = std::string("cannot create the renderer: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
    Finish();
    return true;
}

bool Renderer::InitOffscreen(int width, int height, std::string* error) {
    Shutdown();
    if (width <= 0 || height <= 0) {
        if (error) *error = "the offscreen frame needs a positive size";
        return false;
    }
    // Far beyond any screen; also keeps the pixel count inside int.
    if (width > kMaxCaptureSide || height > kMaxCaptureSide) {
        if (error) *error = "the offscreen frame is too large";
        return false;
    }
    Screen::SetSize(width, height);
    // Plain memory: it needs neither a display nor the video subsystem.
    Offscreen& o = S().offscreen;
    o.width = width;
    o.height = height;
    o.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    o.live = true;
    Finish();
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    if (s.hooked) {
        World::Get().RemoveHook(s.renderHook);
        World::Get().RemoveHook(s.presentHook);
        s.hooked = false;
    }
    s.list.Clear();
    // Destroying the renderer frees every texture made on it; textures notice through the
    // generation and upload again to the next one.
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    s.pool.reset();
    s.offscreen = Offscreen{};
    g_generation = 0;
}

bool Renderer::ready() { return g_renderer != nullptr || S().offscreen.live; }
bool Renderer::headless() { return S().offscreen.live; }
SDL_Renderer* Renderer::sdl() { return g_renderer; }
const void* Renderer::identity() {
    if (g_renderer) return g_renderer;
    return S().offscreen.live ? static_cast<const void*>(&S().offscreen) : nullptr;
}
std::uint64_t Renderer::generation() { return g_generation; }

void Renderer::AddDrawable(Drawable* d) {
    if (!d) return;
    auto& v = S().drawables;
    if (std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
}

void Renderer::RemoveDrawable(Drawable* d) {
    if (std::erase(S().drawables, d) > 0) ++S().removals;
}

const DrawList& Renderer::lastDrawList() { return S().list; }

void Renderer::RenderFrame() {
    if (!ready()) return;
    State& s = S();
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    if (ow <= 0 || oh <= 0) return;
    const bool offscreen = s.offscreen.live;
    // Screen pixels to frame pixels: 1:1 except when the screen size changed under a fixed
    // offscreen frame.
    const float sx = static_cast<float>(ow) / static_cast<float>(std::max(1, Screen::width()));
    const float sy = static_cast<float>(oh) / static_cast<float>(std::max(1, Screen::height()));

    Camera* cam = Camera::main();
    const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color(0, 0, 0, 1));
    if (offscreen) {
        raster::Clear(s.offscreen.target(), static_cast<std::uint32_t>(bg.a) << 24 |
                                                static_cast<std::uint32_t>(bg.r) << 16 |
                                                static_cast<std::uint32_t>(bg.g) << 8 | bg.b);
    } else {
        SDL_RenderSetClipRect(g_renderer, nullptr);
        SDL_SetRenderDrawColor(g_renderer, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(g_renderer);
    }

    s.list.Clear();
    // A copy: a Submit that enables or disables another drawable must not upset the walk.
    s.walk.assign(s.drawables.begin(), s.drawables.end());
    const std::uint64_t removals = s.removals;
    for (Drawable* d : s.walk) {
        if (s.removals != removals && std::find(s.drawables.begin(), s.drawables.end(), d) == s.drawables.end())
            continue;
        d->Submit(s.list);
    }
    s.list.Sort();

    // World units to frame pixels through the main camera (top-left origin).
    Vec2 camCentre(0, 0), half(1, 1);
    if (cam) {
        const Vec3 c = cam->transform().position();
        camCentre = {c.x, c.y};
        half = cam->halfExtents();
    }
    const float fw = static_cast<float>(ow), fh = static_cast<float>(oh);
    auto toFrame = [&](const DrawItem& item, Vec2 p) {
        if (item.space == DrawSpace::Screen) return SDL_FPoint{p.x * sx, p.y * sy};
        return SDL_FPoint{((p.x - camCentre.x) / half.x + 1.0f) * 0.5f * fw,
                          fh - ((p.y - camCentre.y) / half.y + 1.0f) * 0.5f * fh};
    };

    // In a window, consecutive items with the same texture and clip go down in one call.
    SDL_Texture* batchTexture = nullptr;
    std::optional<SDL_Rect> batchClip;
    auto flush = [&] {
        if (!s.indices.empty()) {
            if (batchClip)
                SDL_RenderSetClipRect(g_renderer, &*batchClip);
            else
                SDL_RenderSetClipRect(g_renderer, nullptr);
            SDL_RenderGeometry(g_renderer, batchTexture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                               s.indices.data(), static_cast<int>(s.indices.size()));
        }
        s.vertices.clear();
        s.indices.clear();
    };
    auto sameClip = [](const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
    };
    // Offscreen, items are recorded in frame pixels and drawn together at the end.
    s.rasterVertices.clear();
    s.rasterItems.clear();
    auto record = [&](const DrawItem& item, const std::optional<SDL_Rect>& clip) {
        RasterItem r;
        r.area = clip ? raster::PixelRect{clip->x, clip->y, clip->x + clip->w, clip->y + clip->h}
                      : raster::PixelRect{0, 0, ow, oh};
        r.texture = item.texture;
        r.firstVertex = s.rasterVertices.size();
        r.vertexCount = item.vertices.size();
        r.indices = &item.indices;
        for (const DrawVertex& v : item.vertices) {
            const SDL_FPoint p = toFrame(item, v.position);
            const SDL_Color c = ToSdl(v.color);
            s.rasterVertices.push_back(raster::Vertex{p.x, p.y, v.uv.x, v.uv.y, c.r, c.g, c.b, c.a});
        }
        s.rasterItems.push_back(r);
    };

    for (const DrawItem& item : s.list.items()) {
        if (item.vertices.empty() || item.indices.empty()) continue;
        if (item.space == DrawSpace::World && !cam) continue;  // nothing looks at the world
        SDL_Texture* tex = nullptr;
        if (item.texture) {
            if (offscreen) {
                if (item.texture->width() <= 0 || item.texture->height() <= 0) continue;
            } else {
                tex = item.texture->sdl();
                if (!tex) continue;
            }
        }
        std::optional<SDL_Rect> clip;
        if (item.clip) {
            const int x0 = static_cast<int>(std::lround(item.clip->x * sx));
            const int y0 = static_cast<int>(std::lround(item.clip->y * sy));
            const int x1 = static_cast<int>(std::lround((item.clip->x + item.clip->w) * sx));
            const int y1 = static_cast<int>(std::lround((item.clip->y + item.clip->h) * sy));
            if (x1 <= x0 || y1 <= y0) continue;  // clipped away entirely
            clip = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        }
        const int count = static_cast<int>(item.vertices.size());
        if (std::any_of(item.indices.begin(), item.indices.end(), [count](int i) { return i < 0 || i >= count; }))
            continue;
        if (offscreen) {
            record(item, clip);
            continue;
        }
        if (tex != batchTexture || !sameClip(clip, batchClip)) {
            flush();
            batchTexture = tex;
            batchClip = clip;
        }
        const int base = static_cast<int>(s.vertices.size());
        for (const DrawVertex& v : item.vertices) {
            SDL_Vertex out;
            out.position = toFrame(item, v.position);
            out.color = ToSdl(v.color);
            out.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
            s.vertices.push_back(out);
        }
        for (int i : item.indices) s.indices.push_back(base + i);
    }
    if (offscreen) {
        DrawOffscreen(s);
    } else {
        flush();
        SDL_RenderSetClipRect(g_renderer, nullptr);
    }
}

void Renderer::Present() {
    if (g_renderer) SDL_RenderPresent(g_renderer);
}

std::optional<RgbImage> Renderer::ReadPixels(float x, float y, float width, float height) {
    if (!ready()) return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    auto cut = [](float v) {
        // Toward zero, like a cast, kept inside int range.
        return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
    };
    const int ix = cut(x), iy = cut(y), iw = cut(width), ih = cut(height);
    if (iw <= 0 || ih <= 0) return std::nullopt;
    if (iw > kMaxCaptureSide || ih > kMaxCaptureSide) {
        Log::Warning("RENDER: capture too large");
        return std::nullopt;
    }
    int fw = 0, fh = 0;
    OutputSize(fw, fh);

    RgbImage image;
    image.width = iw;
    image.height = ih;
    image.rgb.assign(static_cast<std::size_t>(iw) * static_cast<std::size_t>(ih) * 3, 0);

    // The rectangle in top-left frame rows, then its part inside the frame.
    const int top = fh - (iy + ih);
    const int x0 = std::max(0, ix), y0 = std::max(0, top);
    const int x1 = std::min(fw, ix + iw), y1 = std::min(fh, top + ih);
    if (x1 <= x0 || y1 <= y0) return image;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    const Offscreen& o = S().offscreen;
    if (o.live) {
        for (int row = 0; row < r.h; ++row) {
            const std::uint32_t* src = o.pixels.data() + static_cast<std::size_t>(y0 + row) * static_cast<std::size_t>(o.width) +
                                       static_cast<std::size_t>(x0);
            std::uint8_t* dst = image.rgb.data() + (static_cast<std::size_t>(y0 - top + row) * static_cast<std::size_t>(iw) +
                                                    static_cast<std::size_t>(x0 - ix)) * 3;
            for (int i = 0; i < r.w; ++i) {
                dst[i * 3 + 0] = static_cast<std::uint8_t>(src[i] >> 16);
                dst[i * 3 + 1] = static_cast<std::uint8_t>(src[i] >> 8);
                dst[i * 3 + 2] = static_cast<std::uint8_t>(src[i]);
            }
        }
        return image;
    }
    std::vector<std::uint8_t> part(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 3);
    if (SDL_RenderReadPixels(g_renderer, &r, SDL_PIXELFORMAT_RGB24, part.data(), r.w * 3) != 0) {
        Log::Warning(std::string("RENDER: cannot read the frame: ") + SDL_GetError());
        return std::nullopt;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * 3;
    for (int row = 0; row < r.h; ++row) {
        const std::size_t dst = (static_cast<std::size_t>(y0 - top + row) * static_cast<std::size_t>(iw) +
                                 static_cast<std::size_t>(x0 - ix)) * 3;
        std::memcpy(image.rgb.data() + dst, part.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return image;
}

float Renderer::artScale() { return static_cast<float>(Screen::height()) / 1920.0f; }

namespace {
// A growing memory stream for the PNG writer.
struct MemoryStream {
    std::vector<std::uint8_t>* bytes;
    std::size_t pos = 0;
};

Sint64 MemSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryStream*>(rw->hidden.unknown.data1)->bytes->size());
}
Sint64 MemSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* m = static_cast<MemoryStream*>(rw->hidden.unknown.data1);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(m->pos);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(m->bytes->size());
    const Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    m->pos = static_cast<std::size_t>(to);
    return to;
}
size_t MemRead(SDL_RWops* rw, void* dst, size_t size, size_t count) {
    auto* m = static_cast<MemoryStream*>(rw->hidden.unknown.data1);
    if (size == 0 || m->pos >= m->bytes->size()) return 0;
    const size_t n = std::min(count, (m->bytes->size() - m->pos) / size);
    std::memcpy(dst, m->bytes->data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}
size_t MemWrite(SDL_RWops* rw, const void* src, size_t size, size_t count) {
    auto* m = static_cast<MemoryStream*>(rw->hidden.unknown.data1);
    const size_t n = size * count;
    if (m->pos + n > m->bytes->size()) m->bytes->resize(m->pos + n);
    std::memcpy(m->bytes->data() + m->pos, src, n);
    m->pos += n;
    return count;
}
int MemClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        return out;
    std::vector<std::uint8_t> pixels = image.rgb;  // the surface wants mutable memory
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 24,
                                                              image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) return out;
    MemoryStream stream{&out, 0};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return out;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = MemSize;
    rw->seek = MemSeek;
    rw->read = MemRead;
    rw->write = MemWrite;
    rw->close = MemClose;
    rw->hidden.unknown.data1 = &stream;
    const int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Warning(std::string("RENDER: PNG encoding failed: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

std::optional<RgbImage> DecodePngRgb(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return std::nullopt;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return std::nullopt;
    RgbImage image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.rgb.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    SDL_LockSurface(rgb);
    const std::size_t row = static_cast<std::size_t>(rgb->w) * 3;
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch, row);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace engine
