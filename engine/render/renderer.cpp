#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/threading.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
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
bool g_keepTexturePixels = true;

// Headless, the frame is plain ARGB8888 memory drawn by our own rasteriser: SDL's software
// triangles are slow and garble textured triangles whose corners lie far outside the frame.
// Where the display has no hardware OpenGL the window is drawn the same way, in memory, and
// each frame's changed areas are copied to the window's own pixels (`window` set).
struct Offscreen {
    bool live = false;
    SDL_Window* window = nullptr;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    raster::Target target() { return raster::Target{pixels.data(), width, height, width}; }
};

// One draw-list item ready for the rasteriser: its vertices in frame pixels are a range of
// State::rasterVertices, its indices those of the item.
struct RasterItem {
    raster::PixelRect area;
    raster::PixelRect box;  // the pixels it can touch
    const Texture* texture = nullptr;
    const raster::AlphaExtents* alpha = nullptr;
    std::size_t firstVertex = 0, vertexCount = 0;
    const std::vector<int>* indices = nullptr;
};

// What a frame looks like, to tell whether it differs from the one on screen: a key for
// everything that applies to the whole frame and one per draw-list item.
struct FrameKeys {
    std::uint64_t frame = 0;
    std::vector<std::uint64_t> items;  // everything but where the vertices lie
    std::vector<float> positions;      // every vertex in frame pixels, x then y
    std::vector<std::uint64_t> exact;  // each item's key with its positions, for the static layer
    std::vector<SDL_Rect> boxes;       // the frame pixels each item can touch (the redraw areas)
    std::vector<std::size_t> firstPosition;  // where each item's vertices start in `positions`
    std::vector<std::uint64_t> sources;      // each item's DrawItem::source
};

// Where a frame's items land: screen pixels and world units to frame pixels (top-left origin).
struct FrameMapping {
    float sx = 1, sy = 1, fw = 1, fh = 1;
    Vec2 camCentre{0, 0}, half{1, 1};
    SDL_FPoint operator()(const DrawItem& item, Vec2 p) const {
        if (item.space == DrawSpace::Screen) return SDL_FPoint{p.x * sx, p.y * sy};
        return SDL_FPoint{((p.x - camCentre.x) / half.x + 1.0f) * 0.5f * fw,
                          fh - ((p.y - camCentre.y) / half.y + 1.0f) * 0.5f * fh};
    }
};

// A copy of the frame after its first `items` draw-list items, kept while those items stay as
// they are, so that a frame whose changes all lie above them starts from the copy.
struct StaticLayer {
    std::size_t items = 0;  // 0: nothing kept
    std::uint64_t frame = 0;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> pixels;  // offscreen
    SDL_Texture* texture = nullptr;     // in a window
    int width = 0, height = 0;
};

// In a window, the picture lives in a target texture that keeps it from frame to frame, so a
// frame redraws only the areas that changed and then copies the whole picture to the window.
struct WindowFrame {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool valid = false;  // holds the frame last drawn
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
    double secondsPerPixel = 4e-9;     // what a pixel costs the workers, learnt from the frames drawn

    FrameKeys keys, shown;   // this frame's, and those of the frame last drawn
    bool haveShown = false;  // false until a frame is drawn, and after anything spoils it
    FrameMapping mapping;    // this frame's
    float motionThreshold = 0;
    std::vector<float> previousPositions;  // the frame before this one, drawn or not
    int stillFrames = 0;                   // frames in a row whose vertices did not move
    StaticLayer layer;
    WindowFrame window;
    std::vector<SDL_Rect> dirty;  // this frame's areas to redraw in the window frame
    // Each item's partner in the frame last drawn (PairWithShown), and what that needs.
    std::vector<int> pairs;
    std::vector<std::pair<std::uint64_t, int>> shownBySource;
    std::vector<char> shownPaired, inRun;
    std::vector<int> runEnds, runBefore;
    // The frame's own positions while items that moved too little are held where they were
    // shown (HoldSmallMotion); a capture draws the frame with these.
    std::vector<float> truePositions;
    bool held = false;
    std::vector<SDL_Rect> shownRects;  // of those, what goes to a window drawn in memory
    bool showWhole = false;            // such a window lost what it showed: all of it goes again
    bool trimQuads = true;        // fill textured quads only where their texture shows
    // SDL's software renderer fills a textured quad through paths of its own that cut triangles
    // differently: the picture would change, so its quads stay whole (and its frames too).
    bool trimmable = false;
    bool calm = false;       // the last frame changed nothing but slow motion
    bool frameOpen = false;  // between the render step and present
    bool drawnThisFrame = false;
    Renderer::FrameStats stats;
    // What the workers draw this time: raster items from `firstItem`, the static layer copied
    // in first (`fromLayer`) or made after `layerItems` raster items (`makeLayer`).
    std::size_t firstItem = 0, layerItems = 0;
    bool fromLayer = false, makeLayer = false;
    std::uint32_t clearColor = 0xFF000000u;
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
// The work, in one thread's seconds, that makes it worth waking one more worker. Every extra
// worker costs CPU (the threads slow each other down through the memory they share), so a frame
// takes only as many as keep it well inside a 60 Hz frame.
constexpr double kSecondsPerWorker = 0.002;
// A window's frames come at the display's pace, and what matters there is the CPU they take:
// one thread draws whatever fits in half a 60 Hz frame, and only more than that wakes another.
constexpr double kWindowSecondsPerWorker = 0.008;

// In a window, motion smaller than this many pixels waits for the next visible step: a slow
// idle (breathing, swaying) moves a few pixels a second and need not be drawn 60 times a second.
constexpr float kWindowMotionThreshold = 1.0f;
// The threshold is in pixels of a frame this many rows high and grows with taller frames, so
// that a tall window takes the same steps as a small one, each as many pixels larger as its
// picture is, instead of drawing every one of its finer pixels.
constexpr float kThresholdRows = 960.0f;
// Frames in a row without motion after which a frame is drawn exactly where everything rests.
constexpr int kFramesToRest = 3;
// Slower than this, in frame heights a second, motion is an idle sway or breath rather than
// something on its way somewhere: the frame loop may take it in larger steps (Renderer::calm).
constexpr float kCalmSpeed = 0.03f;

// Calls fn(firstRow, endRow) for each of this worker's stripes of rows.
template <class Fn>
void ForStripes(int height, int index, int count, Fn fn) {
    for (int y = index * kStripeRows; y < height; y += count * kStripeRows) fn(y, std::min(height, y + kStripeRows));
}

// Draws the recorded items into the areas of the offscreen frame that changed (State::dirty),
// in order, with every worker drawing every item on its own stripes; the pixels do not depend on
// how the rows are shared out, nor on the areas (a part of a triangle comes out as in the whole).
// Each area starts cleared or as a copy of the static layer, and the layer is taken where it is
// due (the area is then the whole frame).
void DrawStripes(void* context, int index, int count) {
    State& s = *static_cast<State*>(context);
    const raster::Target target = s.offscreen.target();
    const std::size_t width = static_cast<std::size_t>(target.width);
    for (const SDL_Rect& area : s.dirty) {
        const raster::PixelRect part{area.x, area.y, area.x + area.w, area.y + area.h};
        const raster::Rows rows{kStripeRows, count, index, part};
        const std::size_t columns = static_cast<std::size_t>(area.w);
        ForStripes(target.height, index, count, [&](int y0, int y1) {
            for (int y = std::max(y0, part.y0); y < std::min(y1, part.y1); ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(part.x0);
                if (s.fromLayer)
                    std::memcpy(target.pixels + at, s.layer.pixels.data() + at, columns * sizeof(std::uint32_t));
                else
                    std::fill(target.pixels + at, target.pixels + at + columns, s.clearColor);
            }
        });
        auto draw = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const RasterItem& item = s.rasterItems[i];
                if (item.box.x0 >= part.x1 || item.box.x1 <= part.x0 || item.box.y0 >= part.y1 || item.box.y1 <= part.y0)
                    continue;
                raster::TextureView view;
                if (item.texture)
                    view = {item.texture->pixels().data(), item.texture->width(), item.texture->height(), item.alpha};
                const raster::Mesh mesh{s.rasterVertices.data() + item.firstVertex, static_cast<int>(item.vertexCount),
                                        item.indices->data(), static_cast<int>(item.indices->size())};
                // Textures are made with linear scaling, so a window samples them bilinearly too.
                raster::DrawTriangles(target, item.area, item.texture ? &view : nullptr, raster::Filter::Bilinear,
                                      mesh, rows);
            }
        };
        std::size_t from = s.firstItem;
        if (s.makeLayer) {
            draw(from, s.layerItems);
            from = s.layerItems;
            ForStripes(target.height, index, count, [&](int y0, int y1) {
                std::memcpy(s.layer.pixels.data() + static_cast<std::size_t>(y0) * width,
                            target.pixels + static_cast<std::size_t>(y0) * width,
                            static_cast<std::size_t>(y1 - y0) * width * sizeof(std::uint32_t));
            });
        }
        draw(from, s.rasterItems.size());
    }
}

// Roughly how many pixels the workers fill: every area once (cleared or copied from the static
// layer) and every item over its part of each area, as the share of its triangles' area that
// falls there (a rotated strand covers much less than its box).
long long PixelsToFill(const State& s) {
    // Counted in doubles and capped at the areas' own size: an item's box or its vertices can
    // be anything a transform makes (a strand scaled a billion times, a NaN), and no product of
    // them may overflow or reach an integer conversion out of range.
    double dirtyArea = 0;
    for (const SDL_Rect& area : s.dirty) dirtyArea += static_cast<double>(area.w) * static_cast<double>(area.h);
    double pixels = dirtyArea;
    for (std::size_t i = s.firstItem; i < s.rasterItems.size(); ++i) {
        const RasterItem& item = s.rasterItems[i];
        const raster::PixelRect& box = item.box;
        const double boxArea = (static_cast<double>(box.x1) - static_cast<double>(box.x0)) *
                               (static_cast<double>(box.y1) - static_cast<double>(box.y0));
        if (!(boxArea > 0)) continue;
        double inside = 0;  // of the box, in the areas and the item's clip
        for (const SDL_Rect& area : s.dirty) {
            const double x0 = std::max({static_cast<double>(box.x0), static_cast<double>(item.area.x0),
                                        static_cast<double>(area.x)});
            const double x1 = std::min({static_cast<double>(box.x1), static_cast<double>(item.area.x1),
                                        static_cast<double>(area.x) + area.w});
            const double y0 = std::max({static_cast<double>(box.y0), static_cast<double>(item.area.y0),
                                        static_cast<double>(area.y)});
            const double y1 = std::min({static_cast<double>(box.y1), static_cast<double>(item.area.y1),
                                        static_cast<double>(area.y) + area.h});
            if (x0 < x1 && y0 < y1) inside += (x1 - x0) * (y1 - y0);
        }
        if (!(inside > 0)) continue;
        double covered = 0;
        const raster::Vertex* v = s.rasterVertices.data() + item.firstVertex;
        const std::vector<int>& index = *item.indices;
        for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
            const raster::Vertex &a = v[index[t]], &b = v[index[t + 1]], &c = v[index[t + 2]];
            covered += std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                                 (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y)) *
                       0.5;
        }
        // A NaN coverage (vertices at infinity) counts as the whole box.
        const double share = covered < boxArea ? covered / boxArea : 1.0;
        pixels += share * inside;
    }
    // Every item drawn once over every area is the most there can be.
    constexpr double kMostPixels = 1e15;
    return static_cast<long long>(std::clamp(pixels, 0.0, kMostPixels));
}

void DrawOffscreen(State& s) {
    if (!s.pool) {
        const unsigned cores = kThreaded ? std::max(1u, std::thread::hardware_concurrency()) : 1u;
        const int stripes = (s.offscreen.height + kStripeRows - 1) / kStripeRows;
        const int count = static_cast<int>(std::min({cores, kMaxWorkers, static_cast<unsigned>(std::max(1, stripes))}));
        s.pool = std::make_unique<WorkerPool>(count - 1);
    }
    // Only as many workers as the frame keeps busy: a small change is drawn by one thread, a
    // whole busy frame by all of them. What a pixel costs depends on the art and the machine,
    // so it is learnt from the frames drawn: the calling thread's own share of each run, in
    // its CPU time (a thread held up by the system would make the frame look dearer than it is).
    double& secondsPerPixel = s.secondsPerPixel;
    const long long pixels = PixelsToFill(s);
    const double work = static_cast<double>(pixels) * secondsPerPixel;
    const double perWorker = s.offscreen.window ? kWindowSecondsPerWorker : kSecondsPerWorker;
    const int workers = static_cast<int>(std::clamp(std::ceil(work / perWorker), 1.0, static_cast<double>(s.pool->size())));
    const double start = ThreadCpuSeconds();
    s.pool->Run(&DrawStripes, &s, workers);
    if (pixels > 0) {
        const double share = (ThreadCpuSeconds() - start) * workers / static_cast<double>(pixels);
        // One odd frame must not throw the figure far off, nor many of them out of all reason.
        secondsPerPixel += 0.2 * (std::clamp(share, secondsPerPixel / 4, secondsPerPixel * 4) - secondsPerPixel);
        secondsPerPixel = std::clamp(secondsPerPixel, 1e-10, 1e-6);
    }
}

void OutputSize(int& w, int& h) {
    w = h = 0;
    if (S().offscreen.live) {
        w = S().offscreen.width;
        h = S().offscreen.height;
    } else if (g_renderer) {
        // The game's area of the window (the rest is bars, see GameViewport).
        SDL_GetRendererOutputSize(g_renderer, &w, &h);
        w = std::min(w, Screen::width());
        h = std::min(h, Screen::height());
    }
}

// Where the game's area lies in the window's back buffer.
SDL_Rect GameViewport() { return SDL_Rect{Screen::offsetX(), Screen::offsetY(), Screen::width(), Screen::height()}; }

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

bool IsSoftwareOpenGl(const char* renderer) {
    if (!renderer) return false;
    // Mesa's rasterisers (llvmpipe, softpipe, the older swrast and its "Software Rasterizer"),
    // Microsoft's "GDI Generic", and SwiftShader.
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "GDI Generic", "SwiftShader"})
        if (SDL_strcasestr(renderer, name)) return true;
    return false;
}

namespace {

// What the window's OpenGL renderer says it is, or null when it is not OpenGL.
const char* OpenGlRendererName() {
    SDL_RendererInfo info{};
    if (!g_renderer || SDL_GetRendererInfo(g_renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!SDL_GL_GetCurrentContext() || !getString) return nullptr;
    constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
    return reinterpret_cast<const char*>(getString(kRenderer));
}

}  // namespace

bool Renderer::Init(Host& host, std::string* error) {
    if (host.headless() || !host.window()) return InitOffscreen(Screen::width(), Screen::height(), error);
    if (!host.drawsOnCpu()) {
        Shutdown();
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        g_renderer = SDL_CreateRenderer(host.window(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const char* software = nullptr;
        if (g_renderer && host.drawingLeftToUs()) {
            // The display may offer direct rendering and still hand out a software OpenGL (a
            // virtual machine without 3D, missing drivers): our own rasteriser is cheaper.
            const char* name = OpenGlRendererName();
            if (IsSoftwareOpenGl(name)) software = name;
        }
        if (!g_renderer && host.drawingLeftToUs()) software = "no accelerated renderer";
        if (software) {
            Log::Info(std::string("RENDER: OpenGL here draws in software (") + software + ")");
            Shutdown();
            host.SetDrawsOnCpu();
        }
    }
    if (host.drawsOnCpu()) {
        // The frame is the game's area of the window; the bars around it are the presenter's.
        if (!InitOffscreen(Screen::width(), Screen::height(), error)) return false;
        // The window's plain pixels on the display server; SDL would otherwise make them an
        // OpenGL texture, the very driver this path stays clear of.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        S().offscreen.window = host.window();
        S().motionThreshold = kWindowMotionThreshold;
        Log::Info("RENDER: the window is drawn by our own rasteriser");
        return true;
    }
    if (!g_renderer) {
        Log::Warning(std::string("RENDER: no accelerated renderer, drawing in software: ") + SDL_GetError());
        g_renderer = SDL_CreateRenderer(host.window(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!g_renderer) {
        if (error) *error = std::string("cannot create the renderer: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    S().trimmable = SDL_GetRendererInfo(g_renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") != 0;
    Finish();
    S().motionThreshold = kWindowMotionThreshold;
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
    // A frame the size of a window's game area leaves the window's layout as it is.
    if (width != Screen::width() || height != Screen::height()) Screen::SetSize(width, height);
    // Plain memory: it needs neither a display nor the video subsystem.
    Offscreen& o = S().offscreen;
    o.width = width;
    o.height = height;
    o.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    o.live = true;
    Finish();
    // Offscreen frames are compared and captured pixel by pixel: every motion is drawn.
    S().motionThreshold = 0;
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
    if (s.layer.texture && g_renderer) SDL_DestroyTexture(s.layer.texture);
    s.layer = StaticLayer{};
    if (s.window.texture && g_renderer) SDL_DestroyTexture(s.window.texture);
    s.window = WindowFrame{};
    s.haveShown = false;
    s.frameOpen = s.drawnThisFrame = false;
    s.previousPositions.clear();
    s.stillFrames = 0;
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    s.pool.reset();
    s.offscreen = Offscreen{};
    s.showWhole = false;
    g_generation = 0;
}

void Renderer::SetKeepTexturePixels(bool keep) { g_keepTexturePixels = keep; }
bool Renderer::keepsTexturePixels() { return g_keepTexturePixels || S().offscreen.live; }

bool Renderer::ready() { return g_renderer != nullptr || S().offscreen.live; }
bool Renderer::headless() { return S().offscreen.live && !S().offscreen.window; }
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

namespace {

// A small fast hash of plain values, enough to tell one frame from another.
struct KeyHash {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void Add(std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void AddFloat(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
    void AddBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            Add(v);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, p + i, size - i);
        Add(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
};

// Everything about an item that decides its pixels except where its vertices lie (compared on
// their own, see Renderer::SetMotionThreshold). Colours count as the 8-bit values drawn; the
// depth only orders items, and the order is in the list.
std::uint64_t ItemKey(const DrawItem& item) {
    KeyHash k;
    k.Add(static_cast<std::uint64_t>(item.space));
    k.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.sortingLayer)) << 32 |
          static_cast<std::uint32_t>(item.sortingOrder));
    k.Add(item.texture ? item.texture->serial() : 0);
    if (item.clip) {
        k.AddFloat(item.clip->x);
        k.AddFloat(item.clip->y);
        k.AddFloat(item.clip->w);
        k.AddFloat(item.clip->h);
    } else {
        k.Add(1);
    }
    k.Add(item.vertices.size());
    for (const DrawVertex& v : item.vertices) {
        const SDL_Color c = ToSdl(v.color);
        k.Add(static_cast<std::uint64_t>(c.r) | static_cast<std::uint64_t>(c.g) << 8 |
              static_cast<std::uint64_t>(c.b) << 16 | static_cast<std::uint64_t>(c.a) << 24);
        k.AddFloat(v.uv.x);
        k.AddFloat(v.uv.y);
    }
    k.AddBytes(item.indices.data(), item.indices.size() * sizeof(int));
    return k.h;
}

std::size_t CommonPrefix(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Whether the kept static layer still holds the first items of this frame.
bool LayerFits(const State& s) {
    const StaticLayer& l = s.layer;
    return l.items > 0 && l.frame == s.keys.frame && s.keys.exact.size() > l.items &&
           std::equal(l.keys.begin(), l.keys.end(), s.keys.exact.begin());
}

// The static layer to take in this frame: the items that did not change since the frame last
// drawn, when they are worth keeping; 0 for none.
std::size_t LayerToMake(const State& s) {
    if (!s.haveShown || s.shown.frame != s.keys.frame) return 0;
    const std::size_t same = CommonPrefix(s.keys.exact, s.shown.exact);
    return same >= s.keys.exact.size() ? 0 : same;
}

void KeepLayerKeys(State& s, std::size_t items) {
    s.layer.items = items;
    s.layer.frame = s.keys.frame;
    s.layer.keys.assign(s.keys.exact.begin(), s.keys.exact.begin() + static_cast<std::ptrdiff_t>(items));
}

// Four corners in order as two triangles, split along either diagonal.
bool IsQuad(const DrawItem& item) {
    if (item.vertices.size() != 4 || item.indices.size() != 6) return false;
    std::array<int, 6> t;
    std::copy(item.indices.begin(), item.indices.end(), t.begin());
    std::sort(t.begin(), t.begin() + 3);
    std::sort(t.begin() + 3, t.end());
    const std::array<int, 3> a{t[0], t[1], t[2]}, b{t[3], t[4], t[5]};
    const bool along02 = (a == std::array<int, 3>{0, 1, 2} && b == std::array<int, 3>{0, 2, 3}) ||
                         (b == std::array<int, 3>{0, 1, 2} && a == std::array<int, 3>{0, 2, 3});
    const bool along13 = (a == std::array<int, 3>{0, 1, 3} && b == std::array<int, 3>{1, 2, 3}) ||
                         (b == std::array<int, 3>{0, 1, 3} && a == std::array<int, 3>{1, 2, 3});
    return along02 || along13;
}

bool OneColour(const DrawItem& item) {
    const Color& c = item.vertices[0].color;
    for (const DrawVertex& v : item.vertices)
        if (v.color.x != c.x || v.color.y != c.y || v.color.z != c.z || v.color.w != c.w) return false;
    return true;
}

// The frame pixels an item can touch: its vertices' bounds with a pixel to spare, inside its
// clip and the frame. Broken vertices count as touching everything.
SDL_Rect ItemBox(const DrawItem& item, const float* positions, std::size_t count, const FrameMapping& m, int ow,
                 int oh) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = positions[2 * i], y = positions[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return SDL_Rect{0, 0, ow, oh};
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (count == 0) return SDL_Rect{0, 0, 0, 0};
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    int ix0 = toInt(std::floor(x0)) - 1, iy0 = toInt(std::floor(y0)) - 1;
    int ix1 = toInt(std::ceil(x1)) + 1, iy1 = toInt(std::ceil(y1)) + 1;
    if (item.clip) {
        ix0 = std::max(ix0, static_cast<int>(std::lround(item.clip->x * m.sx)));
        iy0 = std::max(iy0, static_cast<int>(std::lround(item.clip->y * m.sy)));
        ix1 = std::min(ix1, static_cast<int>(std::lround((item.clip->x + item.clip->w) * m.sx)));
        iy1 = std::min(iy1, static_cast<int>(std::lround((item.clip->y + item.clip->h) * m.sy)));
    }
    ix0 = std::max(ix0, 0);
    iy0 = std::max(iy0, 0);
    ix1 = std::min(ix1, ow);
    iy1 = std::min(iy1, oh);
    if (ix1 <= ix0 || iy1 <= iy0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// The frame pixels an item paints over entirely, hiding whatever lies below it there (an
// upright quad of one colour at full alpha, flat or over an opaque part of its texture); an
// empty rectangle for anything else. A pixel to spare is left on every side.
SDL_Rect OpaqueBox(const DrawItem& item, const float* positions, const FrameMapping& m) {
    const SDL_Rect none{0, 0, 0, 0};
    if (!IsQuad(item) || !OneColour(item) || ToSdl(item.vertices[0].color).a != 255) return none;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        x0 = std::min(x0, positions[2 * i]);
        x1 = std::max(x1, positions[2 * i]);
        y0 = std::min(y0, positions[2 * i + 1]);
        y1 = std::max(y1, positions[2 * i + 1]);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return none;
    constexpr float kSlack = 1e-3f;
    // Upright: every corner on the rectangle's corners, and the texture's upright with it.
    for (int i = 0; i < 4; ++i) {
        const float x = positions[2 * i], y = positions[2 * i + 1];
        if ((std::fabs(x - x0) > kSlack && std::fabs(x - x1) > kSlack) || (std::fabs(y - y0) > kSlack && std::fabs(y - y1) > kSlack))
            return none;
    }
    if (item.texture) {
        const Texture::Coverage& cover = item.texture->coverage();
        if (!cover.known || cover.opaqueX0 >= cover.opaqueX1 || cover.opaqueY0 >= cover.opaqueY1) return none;
        const float tw = static_cast<float>(item.texture->width()), th = static_cast<float>(item.texture->height());
        // Where the opaque texels land: each frame axis follows one texture axis.
        const DrawVertex* low = nullptr;   // the corner at (x0, y0)
        const DrawVertex* high = nullptr;  // the corner at (x1, y1)
        for (int i = 0; i < 4; ++i) {
            const float x = positions[2 * i], y = positions[2 * i + 1];
            if (std::fabs(x - x0) <= kSlack && std::fabs(y - y0) <= kSlack) low = &item.vertices[static_cast<std::size_t>(i)];
            if (std::fabs(x - x1) <= kSlack && std::fabs(y - y1) <= kSlack) high = &item.vertices[static_cast<std::size_t>(i)];
        }
        if (!low || !high) return none;
        for (const DrawVertex& v : item.vertices) {
            const bool uLow = std::fabs(v.uv.x - low->uv.x) <= 1e-6f, uHigh = std::fabs(v.uv.x - high->uv.x) <= 1e-6f;
            const bool vLow = std::fabs(v.uv.y - low->uv.y) <= 1e-6f, vHigh = std::fabs(v.uv.y - high->uv.y) <= 1e-6f;
            if (!(uLow || uHigh) || !(vLow || vHigh)) return none;  // the texture turned against the frame
        }
        const float u0 = low->uv.x * tw, u1 = high->uv.x * tw, v0 = low->uv.y * th, v1 = high->uv.y * th;
        if (std::fabs(u1 - u0) < kSlack || std::fabs(v1 - v0) < kSlack) return none;
        auto along = [](float t, float t0, float t1, float f0, float f1) { return f0 + (t - t0) / (t1 - t0) * (f1 - f0); };
        const float ax = along(std::clamp(cover.opaqueX0, std::min(u0, u1), std::max(u0, u1)), u0, u1, x0, x1);
        const float bx = along(std::clamp(cover.opaqueX1, std::min(u0, u1), std::max(u0, u1)), u0, u1, x0, x1);
        const float ay = along(std::clamp(cover.opaqueY0, std::min(v0, v1), std::max(v0, v1)), v0, v1, y0, y1);
        const float by = along(std::clamp(cover.opaqueY1, std::min(v0, v1), std::max(v0, v1)), v0, v1, y0, y1);
        x0 = std::min(ax, bx);
        x1 = std::max(ax, bx);
        y0 = std::min(ay, by);
        y1 = std::max(ay, by);
    }
    if (item.clip) {
        x0 = std::max(x0, item.clip->x * m.sx);
        y0 = std::max(y0, item.clip->y * m.sy);
        x1 = std::min(x1, (item.clip->x + item.clip->w) * m.sx);
        y1 = std::min(y1, (item.clip->y + item.clip->h) * m.sy);
    }
    // Pixels whose centres lie well inside, less one more on every side.
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    const int ix0 = toInt(std::ceil(x0 - 0.5f + 0.01f)) + 1, iy0 = toInt(std::ceil(y0 - 0.5f + 0.01f)) + 1;
    const int ix1 = toInt(std::floor(x1 - 0.5f - 0.01f)), iy1 = toInt(std::floor(y1 - 0.5f - 0.01f));  // inclusive
    if (ix1 < ix0 || iy1 < iy0) return none;
    return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};  // one more pixel off the far sides
}

// Takes from `r` what `cover` hides: all of it, or a band along one side.
void Uncover(SDL_Rect& r, const SDL_Rect& cover) {
    if (r.w <= 0 || r.h <= 0 || cover.w <= 0 || cover.h <= 0) return;
    const int rx1 = r.x + r.w, ry1 = r.y + r.h, cx1 = cover.x + cover.w, cy1 = cover.y + cover.h;
    const bool acrossX = cover.x <= r.x && cx1 >= rx1, acrossY = cover.y <= r.y && cy1 >= ry1;
    if (acrossX && acrossY) {
        r.w = r.h = 0;
    } else if (acrossX && cover.y <= r.y && cy1 > r.y) {
        r.h = ry1 - cy1;
        r.y = cy1;
    } else if (acrossX && cy1 >= ry1 && cover.y < ry1) {
        r.h = cover.y - r.y;
    } else if (acrossY && cover.x <= r.x && cx1 > r.x) {
        r.w = rx1 - cx1;
        r.x = cx1;
    } else if (acrossY && cx1 >= rx1 && cover.x < rx1) {
        r.w = cover.x - r.x;
    }
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Pairs each item of this frame with the one that the same drawable submitted at the same place
// among its items in the frame last drawn: `pairs[i]` is its index there, or -1 for a new item.
// Of items that changed places in the order (a strand taken to another layer), only the longest
// run that kept its order stays paired: the others count as gone and come anew, which redraws
// wherever the order changed. False when that cannot be told (a source not known or shared);
// then items pair only by their place in the list.
bool PairWithShown(State& s) {
    const std::vector<std::uint64_t>& now = s.keys.sources;
    const std::vector<std::uint64_t>& was = s.shown.sources;
    if (now.size() != s.keys.items.size() || was.size() != s.shown.items.size()) return false;
    s.shownBySource.clear();
    for (std::size_t j = 0; j < was.size(); ++j) {
        if (was[j] == 0) return false;
        s.shownBySource.emplace_back(was[j], static_cast<int>(j));
    }
    std::sort(s.shownBySource.begin(), s.shownBySource.end());
    for (std::size_t k = 1; k < s.shownBySource.size(); ++k)
        if (s.shownBySource[k].first == s.shownBySource[k - 1].first) return false;
    s.pairs.assign(now.size(), -1);
    bool ordered = true;
    int last = -1;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] == 0) return false;
        const auto it = std::lower_bound(s.shownBySource.begin(), s.shownBySource.end(),
                                         std::pair<std::uint64_t, int>(now[i], -1));
        if (it == s.shownBySource.end() || it->first != now[i]) continue;
        ordered = ordered && it->second > last;
        last = it->second;
        s.pairs[i] = it->second;
    }
    if (ordered) return true;
    // The longest run of pairs in their old order (patience sorting): runEnds[k] is the item
    // ending the best run of k + 1 pairs found so far, before[i] the item before i in its run.
    s.runEnds.clear();
    s.runBefore.assign(now.size(), -1);
    for (std::size_t i = 0; i < now.size(); ++i) {
        const int j = s.pairs[i];
        if (j < 0) continue;
        const auto at = std::lower_bound(s.runEnds.begin(), s.runEnds.end(), j,
                                         [&](int item, int value) { return s.pairs[static_cast<std::size_t>(item)] < value; });
        if (at != s.runEnds.begin()) s.runBefore[i] = *(at - 1);
        if (at == s.runEnds.end())
            s.runEnds.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    s.inRun.assign(now.size(), 0);
    for (int i = s.runEnds.empty() ? -1 : s.runEnds.back(); i >= 0; i = s.runBefore[static_cast<std::size_t>(i)])
        s.inRun[static_cast<std::size_t>(i)] = 1;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!s.inRun[i]) s.pairs[i] = -1;
    return true;
}

// The vertex count of item i of a frame's keys, from where its positions start.
std::size_t PositionCount(const FrameKeys& k, std::size_t i) {
    const std::size_t end = i + 1 < k.firstPosition.size() ? k.firstPosition[i + 1] : k.positions.size();
    return end - k.firstPosition[i];
}

// In a window drawn in memory, an item that moved less than `threshold` pixels since the frame
// last drawn, and changed in no other way, stays where it was shown while other things move:
// a breathing figure under blown hair is not drawn again for a tenth of a pixel. It catches up
// once it has moved further, or once the whole frame has come to rest; a capture draws the
// frame's own positions (kept in truePositions).
void HoldSmallMotion(State& s, float threshold) {
    if (!PairWithShown(s) || s.shown.firstPosition.size() != s.shown.items.size()) return;
    bool copied = false;
    for (std::size_t i = 0; i < s.pairs.size(); ++i) {
        const int j = s.pairs[i];
        if (j < 0 || s.keys.items[i] != s.shown.items[static_cast<std::size_t>(j)]) continue;
        const std::size_t count = PositionCount(s.keys, i);
        if (count != PositionCount(s.shown, static_cast<std::size_t>(j))) continue;
        float* now = s.keys.positions.data() + s.keys.firstPosition[i];
        const float* was = s.shown.positions.data() + s.shown.firstPosition[static_cast<std::size_t>(j)];
        float moved = 0;
        for (std::size_t k = 0; k < count; ++k) moved = std::max(moved, std::fabs(now[k] - was[k]));
        // NaN compares false: a broken vertex is never held.
        if (!(moved < threshold) || moved == 0) continue;
        if (!copied) {
            s.truePositions.assign(s.keys.positions.begin(), s.keys.positions.end());
            copied = true;
        }
        std::copy(was, was + count, now);
    }
    s.held = copied;
}

// A few rectangles to redraw in the window frame, covering every pixel whose items differ from
// the frame last drawn. A box joins the rectangle it enlarges least when that costs no more than
// drawing it on its own (or when there are already enough rectangles); rectangles that end up
// overlapping are joined. Nothing when nothing changed; the whole frame when most of it did.
void FindDirtyRects(State& s, int ow, int oh) {
    constexpr std::size_t kMaxRects = 4;
    s.dirty.clear();
    const SDL_Rect whole{0, 0, ow, oh};
    if (!s.haveShown || s.keys.frame != s.shown.frame) {
        s.dirty.push_back(whole);
        return;
    }
    auto add = [&](const SDL_Rect& box) {
        if (box.w <= 0 || box.h <= 0) return;
        std::size_t best = s.dirty.size();
        long long bestGrowth = 0;
        for (std::size_t i = 0; i < s.dirty.size(); ++i) {
            const long long growth = Area(Union(s.dirty[i], box)) - Area(s.dirty[i]);
            if (best == s.dirty.size() || growth < bestGrowth) {
                best = i;
                bestGrowth = growth;
            }
        }
        if (best < s.dirty.size() && (bestGrowth <= Area(box) || s.dirty.size() >= kMaxRects))
            s.dirty[best] = Union(s.dirty[best], box);
        else
            s.dirty.push_back(box);
    };
    // Items are matched with their partners by the drawable that submitted them, or where that
    // cannot be told by their place from either end of the list, so that items coming or going
    // in the middle leave the rest matched; between the matched ends, the same count of items
    // on both sides pairs them one to one, otherwise all of them count as changed.
    const std::vector<std::uint64_t>& now = s.keys.exact;
    const std::vector<std::uint64_t>& was = s.shown.exact;
    // Items after nowEnd are unchanged and were drawn after every change before too.
    std::size_t nowEnd = now.size();
    if (PairWithShown(s)) {
        s.shownPaired.assign(was.size(), 0);
        std::size_t lastChangeNow = 0, lastChangeWas = 0;  // one past the last change
        for (std::size_t i = 0; i < now.size(); ++i) {
            const int j = s.pairs[i];
            if (j >= 0) s.shownPaired[static_cast<std::size_t>(j)] = 1;
            if (j >= 0 && now[i] == was[static_cast<std::size_t>(j)]) continue;
            add(s.keys.boxes[i]);
            lastChangeNow = i + 1;
            if (j >= 0) {
                add(s.shown.boxes[static_cast<std::size_t>(j)]);
                lastChangeWas = std::max(lastChangeWas, static_cast<std::size_t>(j) + 1);
            }
        }
        for (std::size_t j = 0; j < was.size(); ++j) {
            if (s.shownPaired[j]) continue;
            add(s.shown.boxes[j]);
            lastChangeWas = std::max(lastChangeWas, j + 1);
        }
        nowEnd = lastChangeNow;
        while (nowEnd < now.size() && s.pairs[nowEnd] >= 0 && static_cast<std::size_t>(s.pairs[nowEnd]) < lastChangeWas)
            ++nowEnd;
    } else {
        const std::size_t prefix = CommonPrefix(now, was);
        std::size_t suffix = 0;
        while (suffix < now.size() - prefix && suffix < was.size() - prefix &&
               now[now.size() - 1 - suffix] == was[was.size() - 1 - suffix])
            ++suffix;
        nowEnd = now.size() - suffix;
        const std::size_t wasEnd = was.size() - suffix;
        if (nowEnd - prefix == wasEnd - prefix) {
            for (std::size_t i = prefix; i < nowEnd; ++i) {
                if (now[i] == was[i]) continue;
                add(s.keys.boxes[i]);
                add(s.shown.boxes[i]);
            }
        } else {
            for (std::size_t i = prefix; i < nowEnd; ++i) add(s.keys.boxes[i]);
            for (std::size_t i = prefix; i < wasEnd; ++i) add(s.shown.boxes[i]);
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < s.dirty.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < s.dirty.size() && !joined; ++j)
                if (SDL_HasIntersection(&s.dirty[i], &s.dirty[j])) {
                    s.dirty[i] = Union(s.dirty[i], s.dirty[j]);
                    s.dirty.erase(s.dirty.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    // What an unchanged item drawn after every change paints over opaquely looks as it did
    // (a pop-up's card over moving figures): there is nothing to draw again.
    for (std::size_t i = nowEnd; i < now.size(); ++i) {
        const SDL_Rect cover = OpaqueBox(s.list.items()[i], s.keys.positions.data() + s.keys.firstPosition[i], s.mapping);
        for (SDL_Rect& r : s.dirty) Uncover(r, cover);
    }
    std::erase_if(s.dirty, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    long long area = 0;
    for (const SDL_Rect& r : s.dirty) area += Area(r);
    // Past about three quarters of the frame, one pass over everything is cheaper.
    if (area * 4 >= Area(whole) * 3) {
        s.dirty.clear();
        s.dirty.push_back(whole);
    }
}

// A target texture the size of the frame, remade when the size changes; null when the
// renderer has no target textures.
SDL_Texture* FrameSizedTarget(SDL_Texture*& texture, int& width, int& height, int ow, int oh) {
    if (texture && (width != ow || height != oh)) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture && SDL_RenderTargetSupported(g_renderer)) {
        texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
        if (texture) {
            // Copied pixel for pixel, whole or in part: nothing to blend or filter.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        width = ow;
        height = oh;
    }
    return texture;
}

// A convex polygon in texels, cut down by half-planes.
struct Polygon {
    std::array<SDL_FPoint, 16> p;
    int n = 0;
    // Keeps the part where a * x + b * y <= c.
    void Cut(float a, float b, float c) {
        std::array<SDL_FPoint, 16> out;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint u = p[i], v = p[(i + 1) % n];
            const float du = a * u.x + b * u.y - c, dv = a * v.x + b * v.y - c;
            if (du <= 0 && m < 16) out[m++] = u;
            if (((du < 0 && dv > 0) || (du > 0 && dv < 0)) && m < 16) {
                const float t = du / (du - dv);
                out[m++] = SDL_FPoint{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t};
            }
        }
        p = out;
        n = m;
    }
    float Area() const {
        float a = 0;
        for (int i = 0; i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
        return std::fabs(a) * 0.5f;
    }
};

// A textured quad (four corners of a parallelogram with a rectangle of the texture, one colour)
// is filled only where its texture is not transparent: everywhere else its samples are fully
// transparent and blending them leaves the pixels as they were, so the picture is the same
// with fewer pixels to fill. Adds the cut-down triangles and returns true, or returns false
// for anything else, which is drawn as it is.
bool AddTrimmedQuad(const DrawItem& item, const FrameMapping& toFrame, std::vector<SDL_Vertex>& vertices,
                    std::vector<int>& indices) {
    if (!item.texture || !IsQuad(item) || !OneColour(item)) return false;
    const Color& colour = item.vertices[0].color;
    const Texture::Coverage& cover = item.texture->coverage();
    if (!cover.known) return false;
    const float tw = static_cast<float>(item.texture->width()), th = static_cast<float>(item.texture->height());
    std::array<SDL_FPoint, 4> pos, tex;
    for (int i = 0; i < 4; ++i) {
        pos[i] = toFrame(item, item.vertices[i].position);
        tex[i] = SDL_FPoint{item.vertices[i].uv.x * tw, item.vertices[i].uv.y * th};
        if (!std::isfinite(pos[i].x) || !std::isfinite(pos[i].y) || !std::isfinite(tex[i].x) || !std::isfinite(tex[i].y))
            return false;
    }
    // The texture rectangle must be upright, and the corners a parallelogram, so that one
    // affine map takes texels to frame pixels across the whole quad.
    const float u0 = std::min({tex[0].x, tex[1].x, tex[2].x, tex[3].x}), u1 = std::max({tex[0].x, tex[1].x, tex[2].x, tex[3].x});
    const float v0 = std::min({tex[0].y, tex[1].y, tex[2].y, tex[3].y}), v1 = std::max({tex[0].y, tex[1].y, tex[2].y, tex[3].y});
    constexpr float kTexelSlack = 1e-3f, kPixelSlack = 1e-2f;
    for (const SDL_FPoint& t : tex)
        if ((std::fabs(t.x - u0) > kTexelSlack && std::fabs(t.x - u1) > kTexelSlack) ||
            (std::fabs(t.y - v0) > kTexelSlack && std::fabs(t.y - v1) > kTexelSlack))
            return false;
    if (std::fabs(tex[0].x + tex[2].x - tex[1].x - tex[3].x) > kTexelSlack ||
        std::fabs(tex[0].y + tex[2].y - tex[1].y - tex[3].y) > kTexelSlack ||
        std::fabs(pos[0].x + pos[2].x - pos[1].x - pos[3].x) > kPixelSlack ||
        std::fabs(pos[0].y + pos[2].y - pos[1].y - pos[3].y) > kPixelSlack)
        return false;
    const float d1x = tex[1].x - tex[0].x, d1y = tex[1].y - tex[0].y, d2x = tex[3].x - tex[0].x, d2y = tex[3].y - tex[0].y;
    const float det = d1x * d2y - d2x * d1y;
    if (!(std::fabs(det) > 1e-6f)) return false;
    const float e1x = pos[1].x - pos[0].x, e1y = pos[1].y - pos[0].y, e2x = pos[3].x - pos[0].x, e2y = pos[3].y - pos[0].y;
    // frame = pos[0] + M (texel - tex[0]), M = E D^-1.
    const float m00 = (e1x * d2y - e2x * d1y) / det, m01 = (e2x * d1x - e1x * d2x) / det;
    const float m10 = (e1y * d2y - e2y * d1y) / det, m11 = (e2y * d1x - e1y * d2x) / det;

    Polygon poly;
    if (!cover.empty) {
        const float x0 = std::max(u0, cover.minX), x1 = std::min(u1, cover.maxX);
        const float y0 = std::max(v0, cover.minY), y1 = std::min(v1, cover.maxY);
        if (x0 < x1 && y0 < y1) {
            poly.p[0] = {x0, y0};
            poly.p[1] = {x1, y0};
            poly.p[2] = {x1, y1};
            poly.p[3] = {x0, y1};
            poly.n = 4;
            poly.Cut(-1, -1, -cover.minSum);
            poly.Cut(1, 1, cover.maxSum);
            poly.Cut(-1, 1, -cover.minDiff);
            poly.Cut(1, -1, cover.maxDiff);
        }
    }
    if (poly.n >= 3 && poly.Area() >= 0.9f * (u1 - u0) * (v1 - v0)) return false;  // not worth it
    const SDL_Color c = ToSdl(colour);
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < poly.n; ++i) {
        const float dx = poly.p[i].x - tex[0].x, dy = poly.p[i].y - tex[0].y;
        SDL_Vertex out;
        out.position = SDL_FPoint{pos[0].x + m00 * dx + m01 * dy, pos[0].y + m10 * dx + m11 * dy};
        out.color = c;
        out.tex_coord = SDL_FPoint{poly.p[i].x / tw, poly.p[i].y / th};
        vertices.push_back(out);
    }
    for (int i = 1; i + 1 < poly.n; ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
    return true;
}

// SDL's software renderer garbles scaled textured triangles as large as a backdrop; an upright
// quad showing a whole-texel rectangle of its texture goes through its blitter instead, clipped
// to `clip`. False for anything else.
bool CopyUprightQuad(const DrawItem& item, SDL_Texture* tex, const SDL_Rect& clip, const FrameMapping& toFrame) {
    if (!IsQuad(item) || !OneColour(item)) return false;
    std::array<SDL_FPoint, 4> pos;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        pos[i] = toFrame(item, item.vertices[static_cast<std::size_t>(i)].position);
        x0 = std::min(x0, pos[i].x);
        x1 = std::max(x1, pos[i].x);
        y0 = std::min(y0, pos[i].y);
        y1 = std::max(y1, pos[i].y);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    constexpr float kSlack = 1e-3f;
    const DrawVertex* low = nullptr;   // at (x0, y0)
    const DrawVertex* high = nullptr;  // at (x1, y1)
    for (int i = 0; i < 4; ++i) {
        const bool left = std::fabs(pos[i].x - x0) <= kSlack, right = std::fabs(pos[i].x - x1) <= kSlack;
        const bool top = std::fabs(pos[i].y - y0) <= kSlack, bottom = std::fabs(pos[i].y - y1) <= kSlack;
        if (!(left || right) || !(top || bottom)) return false;
        if (left && top) low = &item.vertices[static_cast<std::size_t>(i)];
        if (right && bottom) high = &item.vertices[static_cast<std::size_t>(i)];
    }
    if (!low || !high) return false;
    for (const DrawVertex& v : item.vertices) {
        const bool uSide = std::fabs(v.uv.x - low->uv.x) <= 1e-6f || std::fabs(v.uv.x - high->uv.x) <= 1e-6f;
        const bool vSide = std::fabs(v.uv.y - low->uv.y) <= 1e-6f || std::fabs(v.uv.y - high->uv.y) <= 1e-6f;
        if (!uSide || !vSide) return false;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
    const float u0 = low->uv.x * static_cast<float>(tw), u1 = high->uv.x * static_cast<float>(tw);
    const float v0 = low->uv.y * static_cast<float>(th), v1 = high->uv.y * static_cast<float>(th);
    auto whole = [](float t) { return std::fabs(t - std::round(t)) <= 1e-3f; };
    if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u0 == u1 || v0 == v1) return false;
    const SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1))), static_cast<int>(std::lround(std::min(v0, v1))),
                       static_cast<int>(std::lround(std::fabs(u1 - u0))), static_cast<int>(std::lround(std::fabs(v1 - v0)))};
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    const int flip = (u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) | (v0 > v1 ? SDL_FLIP_VERTICAL : 0);
    const SDL_Color c = ToSdl(item.vertices[0].color);
    SDL_RenderSetClipRect(g_renderer, &clip);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(g_renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// Draws items [from, to) of the sorted list into the current target, clipped to `area`;
// consecutive items with the same texture and clip go down in one call.
void DrawWindowItems(State& s, std::size_t from, std::size_t to, const SDL_Rect& area) {
    const std::vector<DrawItem>& items = s.list.items();
    const FrameMapping& toFrame = s.mapping;
    const bool world = Camera::main() != nullptr;
    SDL_Texture* batchTexture = nullptr;
    SDL_Rect batchClip{0, 0, 0, 0};
    auto flush = [&] {
        if (!s.indices.empty()) {
            SDL_RenderSetClipRect(g_renderer, &batchClip);
            SDL_RenderGeometry(g_renderer, batchTexture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                               s.indices.data(), static_cast<int>(s.indices.size()));
        }
        s.vertices.clear();
        s.indices.clear();
    };
    for (std::size_t index = from; index < to; ++index) {
        const DrawItem& item = items[index];
        if (item.vertices.empty() || item.indices.empty()) continue;
        if (item.space == DrawSpace::World && !world) continue;  // nothing looks at the world
        // The box already lies inside the item's clip: their meeting with the area is the clip.
        SDL_Rect clip;
        if (!SDL_IntersectRect(&s.keys.boxes[index], &area, &clip)) continue;
        if (item.clip) {
            const int x0 = static_cast<int>(std::lround(item.clip->x * toFrame.sx));
            const int y0 = static_cast<int>(std::lround(item.clip->y * toFrame.sy));
            const int x1 = static_cast<int>(std::lround((item.clip->x + item.clip->w) * toFrame.sx));
            const int y1 = static_cast<int>(std::lround((item.clip->y + item.clip->h) * toFrame.sy));
            const SDL_Rect own{x0, y0, x1 - x0, y1 - y0};
            if (!SDL_IntersectRect(&own, &area, &clip)) continue;
        } else {
            clip = area;
        }
        SDL_Texture* tex = nullptr;
        if (item.texture) {
            tex = item.texture->sdl();
            if (!tex) continue;
        }
        const int count = static_cast<int>(item.vertices.size());
        if (std::any_of(item.indices.begin(), item.indices.end(), [count](int i) { return i < 0 || i >= count; }))
            continue;
        if (tex != batchTexture || !SDL_RectEquals(&clip, &batchClip)) {
            flush();
            batchTexture = tex;
            batchClip = clip;
        }
        if (!s.trimmable && tex) {
            flush();  // what came before goes down first
            if (CopyUprightQuad(item, tex, clip, toFrame)) continue;
        }
        if (s.trimQuads && s.trimmable && AddTrimmedQuad(item, toFrame, s.vertices, s.indices)) continue;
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
    flush();
}

// Fills `area` of the current target with the frame's background colour, alpha included.
void ClearWindowArea(const SDL_Color& bg, const SDL_Rect& area) {
    SDL_RenderSetClipRect(g_renderer, &area);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(g_renderer, &area);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
}

// Fills the back buffer outside the game's area with the backdrop colour (nothing when the game
// fills the window). Leaves the viewport on the whole back buffer.
void ClearBars(const SDL_Color& bg) {
    SDL_RenderSetViewport(g_renderer, nullptr);
    int bw = 0, bh = 0;
    SDL_GetRendererOutputSize(g_renderer, &bw, &bh);
    const SDL_Rect game = GameViewport();
    const SDL_Rect bars[] = {{0, 0, bw, game.y},
                             {0, game.y + game.h, bw, bh - game.y - game.h},
                             {0, game.y, game.x, game.h},
                             {game.x + game.w, game.y, bw - game.x - game.w, game.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) ClearWindowArea(bg, bar);
    SDL_RenderSetClipRect(g_renderer, nullptr);
}

// The window's frame. Where only a small part of the picture changed since the frame last drawn,
// only that part is drawn again, into the window frame texture that keeps the picture, which then
// goes to the back buffer whole; otherwise (or without target textures) the frame is drawn
// straight into the back buffer. Both start from the static layer where it holds.
void DrawWindow(State& s, int ow, int oh) {
    Camera* cam = Camera::main();
    const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color(0, 0, 0, 1));
    const std::size_t count = s.list.items().size();
    const SDL_Rect whole{0, 0, ow, oh};
    FindDirtyRects(s, ow, oh);

    // The static layer: items below it come from the copy; a new one is taken, whole, where the
    // frame last drawn stops matching this one.
    std::size_t layerFrom = 0;
    if (LayerFits(s) && s.layer.texture) {
        layerFrom = s.layer.items;
        ++s.stats.fromLayer;
    } else {
        const std::size_t layerMake = LayerToMake(s);
        s.layer.items = 0;
        if (layerMake > 0 && FrameSizedTarget(s.layer.texture, s.layer.width, s.layer.height, ow, oh) &&
            SDL_SetRenderTarget(g_renderer, s.layer.texture) == 0) {
            ClearWindowArea(bg, whole);
            DrawWindowItems(s, 0, layerMake, whole);
            KeepLayerKeys(s, layerMake);
            layerFrom = layerMake;
        }
    }

    // Pixels to fill either way, roughly: the part pays for the extra copy of the whole picture
    // and the switch of targets, so it is taken only when it clearly saves.
    long long straight = Area(whole), inPart = Area(whole) + Area(whole) / 4;
    for (const SDL_Rect& r : s.dirty) inPart += Area(r);
    for (std::size_t i = layerFrom; i < count; ++i) {
        const SDL_Rect& box = s.keys.boxes[i];
        straight += Area(box);
        for (const SDL_Rect& r : s.dirty) {
            SDL_Rect both;
            if (SDL_IntersectRect(&box, &r, &both)) inPart += Area(both);
        }
    }
    SDL_Texture* frame = nullptr;
    // SDL's software renderer blits a clipped, scaled copy from other source pixels than the
    // whole copy: its frames are always drawn whole.
    if (inPart < straight && s.trimmable) frame = FrameSizedTarget(s.window.texture, s.window.width, s.window.height, ow, oh);
    if (!frame || !s.window.valid) s.dirty.assign(1, whole);
    if (frame && !SDL_RectEquals(&s.dirty[0], &whole)) ++s.stats.partial;

    SDL_SetRenderTarget(g_renderer, frame);
    const SDL_Rect game = GameViewport();
    if (!frame) {
        // Straight into the back buffer: the bars in the backdrop colour, then the game's area
        // as the viewport, to which the clip rectangles below are relative.
        ClearBars(bg);
        SDL_RenderSetViewport(g_renderer, &game);
    }
    for (const SDL_Rect& area : s.dirty) {
        if (layerFrom > 0) {
            SDL_RenderSetClipRect(g_renderer, &area);
            SDL_RenderCopy(g_renderer, s.layer.texture, &area, &area);
        } else {
            ClearWindowArea(bg, area);
        }
        DrawWindowItems(s, layerFrom, count, area);
    }
    SDL_RenderSetClipRect(g_renderer, nullptr);
    // SDL maps every finger event through the window's viewport as it is queued: left on the
    // game's area of a letterboxed window, a touch would land the bar's width or height away.
    if (!frame) SDL_RenderSetViewport(g_renderer, nullptr);
    // A frame drawn straight into the back buffer leaves the window frame texture behind.
    s.window.valid = frame != nullptr;
    if (frame) {
        SDL_SetRenderTarget(g_renderer, nullptr);
        ClearBars(bg);
        SDL_RenderCopy(g_renderer, frame, nullptr, &game);
    }
}

// Draws the offscreen frame from the collected, sorted list.
void DrawOffscreenList(State& s, int ow, int oh) {
    const float sx = s.mapping.sx, sy = s.mapping.sy;
    Camera* cam = Camera::main();
    const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color(0, 0, 0, 1));
    s.clearColor = static_cast<std::uint32_t>(bg.a) << 24 | static_cast<std::uint32_t>(bg.r) << 16 |
                   static_cast<std::uint32_t>(bg.g) << 8 | bg.b;

    // The static layer: items below it come from the copy; a new one is taken where the frame
    // last drawn stops matching this one.
    std::size_t layerFrom = 0, layerMake = 0;
    if (LayerFits(s)) {
        layerFrom = s.layer.items;
        ++s.stats.fromLayer;
    } else {
        layerMake = LayerToMake(s);
        s.layer.items = 0;
    }

    // Items are recorded in frame pixels and drawn together at the end.
    s.rasterVertices.clear();
    s.rasterItems.clear();
    s.firstItem = s.layerItems = 0;
    s.fromLayer = layerFrom > 0;
    s.makeLayer = false;
    auto record = [&](const DrawItem& item, const std::optional<SDL_Rect>& clip, const SDL_Rect& box, std::size_t index) {
        RasterItem r;
        r.area = clip ? raster::PixelRect{clip->x, clip->y, clip->x + clip->w, clip->y + clip->h}
                      : raster::PixelRect{0, 0, ow, oh};
        r.box = raster::PixelRect{box.x, box.y, box.x + box.w, box.y + box.h};
        r.texture = item.texture;
        r.alpha = item.texture ? item.texture->alphaExtents() : nullptr;  // measured here, not by the workers
        r.firstVertex = s.rasterVertices.size();
        r.vertexCount = item.vertices.size();
        r.indices = &item.indices;
        // Where the frame's keys put the vertices: the item's own positions in frame pixels, or
        // where it was last shown while it is held there.
        const float* at = s.keys.positions.data() + s.keys.firstPosition[index];
        for (const DrawVertex& v : item.vertices) {
            const SDL_Color c = ToSdl(v.color);
            s.rasterVertices.push_back(raster::Vertex{at[0], at[1], v.uv.x, v.uv.y, c.r, c.g, c.b, c.a});
            at += 2;
        }
        s.rasterItems.push_back(r);
    };

    const std::vector<DrawItem>& items = s.list.items();
    for (std::size_t index = layerFrom; index < items.size(); ++index) {
        if (index == layerMake && layerMake > 0) {
            s.makeLayer = true;
            s.layerItems = s.rasterItems.size();
        }
        const DrawItem& item = items[index];
        if (item.vertices.empty() || item.indices.empty()) continue;
        if (item.space == DrawSpace::World && !cam) continue;  // nothing looks at the world
        if (item.texture && (item.texture->width() <= 0 || item.texture->height() <= 0)) continue;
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
        record(item, clip, s.keys.boxes[index], index);
    }
    // Only the areas that changed are drawn again, over what the frame still holds; a new static
    // layer is taken from a whole frame.
    const SDL_Rect whole{0, 0, ow, oh};
    if (s.makeLayer || s.keys.boxes.size() != items.size()) {
        s.dirty.assign(1, whole);
    } else {
        FindDirtyRects(s, ow, oh);
        if (s.dirty.size() != 1 || !SDL_RectEquals(&s.dirty[0], &whole)) ++s.stats.partial;
    }
    if (s.makeLayer) {
        s.layer.pixels.resize(s.offscreen.pixels.size());
        KeepLayerKeys(s, layerMake);
    }
    if (!s.dirty.empty()) DrawOffscreen(s);
}

// Draws the collected, sorted list into the window or the offscreen frame.
// Each item's exact key (its key and where it is), box and first position: what a drawn frame
// compares with the frame shown. Only frames that are drawn need them.
void KeepItemPlaces(State& s, int ow, int oh) {
    s.keys.exact.clear();
    s.keys.boxes.clear();
    std::size_t first = 0;
    const auto& items = s.list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const std::size_t count = item.vertices.size() * 2;
        KeyHash exact;
        exact.Add(s.keys.items[i]);
        exact.AddBytes(s.keys.positions.data() + first, count * sizeof(float));
        s.keys.exact.push_back(exact.h);
        s.keys.boxes.push_back(ItemBox(item, s.keys.positions.data() + first, item.vertices.size(), s.mapping, ow, oh));
        first += count;
    }
}

void DrawCollected(State& s) {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    if (ow <= 0 || oh <= 0) return;
    KeepItemPlaces(s, ow, oh);
    // A frame drawn again for a capture (HoldSmallMotion) is still one frame drawn.
    if (!s.drawnThisFrame) ++s.stats.drawn;
    s.drawnThisFrame = true;
    if (s.offscreen.live)
        DrawOffscreenList(s, ow, oh);
    else
        DrawWindow(s, ow, oh);
    s.shown.frame = s.keys.frame;
    s.shown.items.assign(s.keys.items.begin(), s.keys.items.end());
    s.shown.positions.assign(s.keys.positions.begin(), s.keys.positions.end());
    s.shown.exact.assign(s.keys.exact.begin(), s.keys.exact.end());
    s.shown.boxes.assign(s.keys.boxes.begin(), s.keys.boxes.end());
    s.shown.firstPosition.assign(s.keys.firstPosition.begin(), s.keys.firstPosition.end());
    s.shown.sources.assign(s.keys.sources.begin(), s.keys.sources.end());
    s.haveShown = true;
}

// A window drawn in memory follows the window's size: a new size is a new, whole frame.
void FollowWindowSize(State& s) {
    Offscreen& o = s.offscreen;
    if (!o.window) return;
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0 || (w == o.width && h == o.height)) return;
    if (w > kMaxCaptureSide || h > kMaxCaptureSide) return;
    o.width = w;
    o.height = h;
    o.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), s.clearColor);
    s.haveShown = false;
    s.layer.items = 0;
    s.layer.pixels.clear();
    // The workers share the rows out by the frame's height.
    s.pool.reset();
}

// Copies this frame's redrawn areas into the window's pixels and shows them.
void CopyToWindow(State& s) {
    Offscreen& o = s.offscreen;
    const bool whole = s.showWhole;
    s.showWhole = false;
    SDL_Surface* surface = SDL_GetWindowSurface(o.window);
    if (!surface) {
        static bool told = false;
        if (!told) Log::Warning(std::string("RENDER: the window cannot be drawn: ") + SDL_GetError());
        told = true;
        return;
    }
    // The frame is the game's area of the window; the bars around it have the backdrop colour.
    const std::uint32_t bg = s.clearColor;
    const Uint32 backdrop = SDL_MapRGB(surface->format, static_cast<Uint8>(bg >> 16), static_cast<Uint8>(bg >> 8),
                                       static_cast<Uint8>(bg));
    if (surface->w != Screen::windowWidth() || surface->h != Screen::windowHeight()) {
        // A window whose surface is not sized in pixels (a high-density display that SDL
        // counts in points): the whole frame is scaled into its place.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(o.pixels.data(), o.width, o.height, 32, o.width * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        if (source) {
            const double kx = static_cast<double>(surface->w) / std::max(1, Screen::windowWidth());
            const double ky = static_cast<double>(surface->h) / std::max(1, Screen::windowHeight());
            SDL_Rect at{static_cast<int>(Screen::offsetX() * kx), static_cast<int>(Screen::offsetY() * ky),
                        static_cast<int>(o.width * kx), static_cast<int>(o.height * ky)};
            SDL_FillRect(surface, nullptr, backdrop);
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(source, nullptr, surface, &at);
            SDL_FreeSurface(source);
            SDL_UpdateWindowSurface(o.window);
        }
        return;
    }
    const SDL_Rect frame{0, 0, o.width, o.height};
    const int ox = Screen::offsetX(), oy = Screen::offsetY();
    s.shownRects.clear();
    const bool wholeFrame = whole || (s.drawnThisFrame && s.dirty.size() == 1 && SDL_RectEquals(&s.dirty[0], &frame));
    if (wholeFrame) {
        // A whole frame: the bars go up with it (a window that was resized or uncovered lost them).
        SDL_FillRect(surface, nullptr, backdrop);
        s.shownRects.push_back(frame);
    } else if (s.drawnThisFrame) {
        for (const SDL_Rect& area : s.dirty) {
            SDL_Rect r{};
            if (SDL_IntersectRect(&area, &frame, &r)) s.shownRects.push_back(r);
        }
    }
    if (s.shownRects.empty()) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const std::uint32_t format = surface->format->format;
    // The usual window format is ours without the alpha byte: rows copy as they are.
    const bool same = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (const SDL_Rect& r : s.shownRects) {
        const std::uint32_t* src = o.pixels.data() + static_cast<std::size_t>(r.y) * static_cast<std::size_t>(o.width) +
                                   static_cast<std::size_t>(r.x);
        std::uint8_t* dst = base + static_cast<std::size_t>(r.y + oy) * static_cast<std::size_t>(surface->pitch) +
                            static_cast<std::size_t>(r.x + ox) * surface->format->BytesPerPixel;
        if (same) {
            for (int row = 0; row < r.h; ++row)
                std::memcpy(dst + static_cast<std::size_t>(row) * static_cast<std::size_t>(surface->pitch),
                            src + static_cast<std::size_t>(row) * static_cast<std::size_t>(o.width),
                            static_cast<std::size_t>(r.w) * sizeof(std::uint32_t));
        } else {
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, o.width * 4, format, dst, surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // What changed on the window, in its pixels: all of it when the bars went up too.
    if (wholeFrame) {
        s.shownRects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    } else {
        for (SDL_Rect& r : s.shownRects) {
            r.x += ox;
            r.y += oy;
        }
    }
    SDL_UpdateWindowSurfaceRects(o.window, s.shownRects.data(), static_cast<int>(s.shownRects.size()));
}

}  // namespace

void Renderer::RenderFrame() {
    if (!ready()) return;
    State& s = S();
    s.frameOpen = true;
    s.drawnThisFrame = false;
    FollowWindowSize(s);
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    s.calm = false;
    if (ow <= 0 || oh <= 0) return;

    s.list.Clear();
    // A copy: a Submit that enables or disables another drawable must not upset the walk.
    s.walk.assign(s.drawables.begin(), s.drawables.end());
    const std::uint64_t removals = s.removals;
    for (Drawable* d : s.walk) {
        if (s.removals != removals && std::find(s.drawables.begin(), s.drawables.end(), d) == s.drawables.end())
            continue;
        s.list.SetSource(d);
        d->Submit(s.list);
    }
    s.list.SetSource(nullptr);
    s.list.Sort();

    // Screen pixels to frame pixels: 1:1 except when the screen size changed under a fixed
    // offscreen frame. World units go through the main camera.
    FrameMapping& m = s.mapping;
    m.sx = static_cast<float>(ow) / static_cast<float>(std::max(1, Screen::width()));
    m.sy = static_cast<float>(oh) / static_cast<float>(std::max(1, Screen::height()));
    m.fw = static_cast<float>(ow);
    m.fh = static_cast<float>(oh);
    m.camCentre = {0, 0};
    m.half = {1, 1};
    Camera* cam = Camera::main();
    if (cam) {
        const Vec3 c = cam->transform().position();
        m.camCentre = {c.x, c.y};
        m.half = cam->halfExtents();
    }

    // What applies to the whole frame: its size, whether a camera looks at the world, and the
    // colour it clears to.
    KeyHash frame;
    frame.Add(static_cast<std::uint64_t>(ow) << 32 | static_cast<std::uint32_t>(oh));
    const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color(0, 0, 0, 1));
    frame.Add(static_cast<std::uint64_t>(cam != nullptr) << 32 | static_cast<std::uint64_t>(bg.r) << 24 |
              static_cast<std::uint64_t>(bg.g) << 16 | static_cast<std::uint64_t>(bg.b) << 8 | bg.a);
    s.keys.frame = frame.h;
    s.keys.items.clear();
    s.keys.positions.clear();
    s.keys.firstPosition.clear();
    s.keys.sources.clear();
    s.held = false;
    for (const DrawItem& item : s.list.items()) {
        s.keys.items.push_back(ItemKey(item));
        s.keys.sources.push_back(item.source);
        s.keys.firstPosition.push_back(s.keys.positions.size());
        for (const DrawVertex& v : item.vertices) {
            const SDL_FPoint p = m(item, v.position);
            s.keys.positions.push_back(p.x);
            s.keys.positions.push_back(p.y);
        }
    }

    // Vertices that moved less than the threshold since the frame drawn are drawn once they
    // have moved further, or once they have come to rest, so a still frame is always exact.
    const bool still = s.keys.positions == s.previousPositions;
    s.stillFrames = still ? s.stillFrames + 1 : 0;
    // The farthest any vertex went since the frame before, drawn or not.
    float step = s.keys.positions.size() == s.previousPositions.size() ? 0.0f : INFINITY;
    if (!still && std::isfinite(step))
        for (std::size_t i = 0; i < s.keys.positions.size(); ++i)
            step = std::max(step, std::fabs(s.keys.positions[i] - s.previousPositions[i]));
    s.previousPositions.assign(s.keys.positions.begin(), s.keys.positions.end());
    bool redraw = !s.haveShown || s.keys.frame != s.shown.frame || s.keys.items != s.shown.items ||
                  s.keys.positions.size() != s.shown.positions.size();
    const float dt = std::max(Time::unscaledDeltaTime(), 1.0f / 240.0f);
    // NaN compares false: a broken vertex is not calm.
    s.calm = !redraw && step / dt < kCalmSpeed * m.fh;
    const float threshold = s.motionThreshold * std::max(1.0f, m.fh / kThresholdRows);
    if (!redraw && s.keys.positions != s.shown.positions) {
        float moved = 0;
        for (std::size_t i = 0; i < s.keys.positions.size(); ++i)
            moved = std::max(moved, std::fabs(s.keys.positions[i] - s.shown.positions[i]));
        // NaN compares false: a broken vertex counts as moved.
        redraw = !(moved < threshold) || s.stillFrames >= kFramesToRest;
    }
    // Only beside something on its way somewhere: when all there is is slow motion, a frame
    // drawn takes everything to where it is, so that the next visible steps come together.
    const bool onItsWay = !(step / dt < kCalmSpeed * m.fh);
    if (redraw && onItsWay && s.offscreen.live && threshold > 0 && s.haveShown && s.keys.frame == s.shown.frame &&
        s.stillFrames < kFramesToRest)
        HoldSmallMotion(s, threshold);
    // A window that was uncovered, resized or restored has lost what it showed.
    if (Host* host = Host::current(); host && (!s.offscreen.live || s.offscreen.window) && host->TakeRedrawRequest()) {
        s.calm = false;
        if (s.offscreen.window) {
            // Drawn in memory, the picture is intact: the window only needs all of it again.
            s.showWhole = true;
        } else {
            redraw = true;
            // A reset may have taken the contents of the target textures too.
            s.layer.items = 0;
            s.window.valid = false;
        }
    }
    if (!redraw) {
        // The frame on screen (or offscreen, in memory) is already this one.
        ++s.stats.skipped;
        return;
    }
    DrawCollected(s);
}

void Renderer::Present() {
    State& s = S();
    if (s.drawnThisFrame || s.showWhole) {
        if (g_renderer) SDL_RenderPresent(g_renderer);
        if (s.offscreen.window) CopyToWindow(s);
        ++s.stats.presented;
    }
    s.frameOpen = false;
    s.drawnThisFrame = false;
}

const Renderer::FrameStats& Renderer::stats() { return S().stats; }
bool Renderer::calm() { return S().calm; }

void Renderer::Invalidate() {
    S().haveShown = false;
    S().layer.items = 0;
    S().window.valid = false;
}

void Renderer::SetMotionThreshold(float pixels) { S().motionThreshold = std::isfinite(pixels) ? std::max(0.0f, pixels) : 0.0f; }
float Renderer::motionThreshold() { return S().motionThreshold; }
void Renderer::SetQuadTrimming(bool on) {
    S().trimQuads = on;
    Invalidate();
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
    // A window's back buffer holds nothing after a present: a frame that was not drawn
    // because nothing changed is drawn now, so the capture reads the whole picture (and the
    // frame is presented as usual).
    State& s = S();
    // A window drawn in memory still holds its last frame, which differs from this one only by
    // motion too small to have been drawn yet: then it is drawn now, so the capture is exact.
    if (s.frameOpen && s.held) {
        // Drawn with some items held where they were shown: drawn again where they really are.
        s.keys.positions.swap(s.truePositions);
        s.held = false;
        DrawCollected(s);
    } else if (s.frameOpen && !s.drawnThisFrame &&
               (g_renderer || (s.offscreen.window && s.keys.positions != s.shown.positions))) {
        DrawCollected(s);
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
    // The back buffer holds the game's area at its place in the window.
    SDL_RenderSetViewport(g_renderer, nullptr);
    SDL_Rect inWindow = r;
    inWindow.x += Screen::offsetX();
    inWindow.y += Screen::offsetY();
    if (SDL_RenderReadPixels(g_renderer, &inWindow, SDL_PIXELFORMAT_RGB24, part.data(), r.w * 3) != 0) {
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
