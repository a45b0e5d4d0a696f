#pragma once
// The renderer: SDL_Renderer on the host's window (accelerated, vsynced), or headless our own
// rasteriser (raster.h) drawing into an offscreen frame in memory, with the same pixels (bilinear
// sampling, straight alpha blending) and read-back.
// It hooks itself into the frame: at the render step it collects the draw list from every
// registered Drawable, sorts it and draws it; at present it shows the frame.
//
// Coordinates: the frame is Screen::width() x Screen::height() pixels. A window follows its
// resizes; the offscreen frame keeps the size it was made with, and if the screen size
// changes under it the frame is scaled to fit it.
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
    // An offscreen renderer of this size (each side at most 16384), no display needed; also
    // sets the screen size. This is what a headless host gets, and what pixel tests use.
    static bool InitOffscreen(int width, int height, std::string* error = nullptr);
    // Safe to call when not initialised. Registered drawables stay registered.
    static void Shutdown();
    static bool ready();
    static bool headless();
    // The window's SDL renderer; null offscreen, where nothing is drawn through SDL.
    static SDL_Renderer* sdl();
    // Whether textures keep their decoded pixels after an upload to a window renderer (the
    // default). A program that keeps one window renderer for its whole run turns this off and
    // holds each picture once, in the window's memory; the offscreen renderer always reads
    // the kept pixels.
    static void SetKeepTexturePixels(bool keep);
    static bool keepsTexturePixels();
    // Textures belong to the renderer they were made on; this tells which one is live.
    static const void* identity();
    // Counts renderers made in this process; 0 while none is live. Textures compare it with
    // the one they were uploaded to.
    static std::uint64_t generation();

    // Drawables register while enabled.
    static void AddDrawable(Drawable* d);
    static void RemoveDrawable(Drawable* d);

    // The render step (called by the frame loop through its hook). A frame that would look
    // exactly like the one last drawn (same items, vertices, textures, clips, order, camera
    // and size) is neither drawn nor presented: the screen already shows it. A capture in
    // such a frame still reads the whole picture. Items below the first one that changed
    // since the last frame are kept as a static layer, so that while only the top of the
    // list changes, the rest is copied instead of drawn again. A window keeps its picture in a
    // texture and draws again only the areas where items changed, came or went; so does the
    // offscreen frame, in its own memory.
    static void RenderFrame();
    static void Present();
    // Frames drawn, presented, skipped because nothing visible changed, drawn starting from the
    // static layer, and drawn again only where they changed.
    struct FrameStats {
        std::uint64_t drawn = 0, presented = 0, skipped = 0, fromLayer = 0, partial = 0;
    };
    static const FrameStats& stats();
    // Whether the last frame changed nothing, or nothing but vertices moving slowly (a few
    // per cent of the frame's height a second, such as a breathing idle): the frame loop may
    // then take the next frames at a lower rate, so that slow motion goes on in small steps
    // without waking the game sixty times a second.
    static bool calm();
    // The next frame is drawn whatever it looks like, from scratch.
    static void Invalidate();
    // Vertices that moved less than this many frame pixels since the frame last drawn (and
    // nothing else changed) are left for a later frame, once they have moved further or come to
    // rest. The pixels are those of a frame 960 rows high: a taller frame's threshold grows with
    // it. A window starts at one pixel, offscreen at 0 (every motion drawn).
    static void SetMotionThreshold(float pixels);
    static float motionThreshold();
    // In a window, a textured quad is filled only where its texture is not fully transparent
    // (the same picture, fewer pixels to fill). On by default; off fills every quad whole, to
    // compare the two.
    static void SetQuadTrimming(bool on);
    // The sorted list drawn by the last RenderFrame.
    static const DrawList& lastDrawList();

    // Reads a rectangle of the drawn frame (pixels, bottom-left origin, as the camera gives
    // them). Position, width and height are truncated toward zero to whole pixels; the image
    // is always that width and height, and any part outside the frame reads black. Nothing
    // for an empty rectangle or without a renderer. Valid at end of frame (and, offscreen,
    // until the next frame is drawn).
    static std::optional<RgbImage> ReadPixels(float x, float y, float width, float height);
    // The scale at which vector art is rasterised: screen height / 1920.
    static float artScale();
};

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser rather than a GPU.
bool IsSoftwareOpenGl(const char* renderer);

// PNG encoding and decoding of captured images: 8-bit RGB, no alpha. Encoding gives nothing
// (an empty vector) for an image whose pixels do not match its size.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);
std::optional<RgbImage> DecodePngRgb(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
