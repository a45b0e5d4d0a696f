#pragma once
// Our own triangle rasteriser for the offscreen frame: textured or flat triangles with affine
// texture coordinates, per-vertex colour modulation (tint x texture) and straight alpha
// blending (rgb = src * a + dst * (1 - a), alpha = a + dst.a * (1 - a)), into 32-bit ARGB
// pixels.
//
// Coverage follows the usual convention: a pixel is drawn when its centre (x + 0.5, y + 0.5)
// lies inside the triangle, and a centre exactly on an edge belongs only to the triangle on
// the edge's top or left side, so two triangles sharing an edge neither overlap nor leave a
// seam. Positions are snapped to 1/16 pixel for the coverage test. Triangles are cut to the
// target and to a clip rectangle before any pixel is touched; vertices may lie anywhere,
// however far outside the frame (non-finite ones drop their triangle).
#include <cstdint>
#include <vector>

namespace engine::raster {

// A block of ARGB8888 pixels, row 0 at the top; `pitch` counts pixels per row.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// Where a texture is not fully transparent: per row the first and last column whose alpha is
// above zero (first > last for a row without any), and the box around all of them (empty when
// x0 > x1). Spans pass over samples that only take fully transparent texels: those blend to
// exactly what the frame holds, so the pixels come out the same, only sooner.
struct AlphaExtents {
    std::vector<std::int32_t> rows;  // first, last for each row
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// Straight RGBA8 texels (byte order r, g, b, a), row 0 at the top, as Texture keeps them.
// `alpha`, when given, must be MeasureAlpha of these very texels.
struct TextureView {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    const AlphaExtents* alpha = nullptr;
};

AlphaExtents MeasureAlpha(const std::uint8_t* rgba, int width, int height);

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Vertex {
    float x = 0, y = 0;  // frame pixels, top-left origin
    float u = 0, v = 0;  // 0..1 across the texture
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Nearest takes the texel under the sample point; Bilinear weighs the four around it, with
// texel centres at (i + 0.5) / size and the edges clamped, as a GPU samples a linear texture.
enum class Filter { Nearest, Bilinear };

struct Mesh {
    const Vertex* vertices = nullptr;
    int vertexCount = 0;
    const int* indices = nullptr;  // three per triangle; out-of-range triangles are skipped
    int indexCount = 0;
};

// The rows one of several workers draws, so that they can share a frame: stripes of `height`
// rows, every `count`-th stripe from stripe `index`. Each pixel comes out the same whichever
// worker draws it. The default is every row. Only the pixels inside `part` are drawn, each
// exactly as without it (for a frame drawn again only where it changed).
struct Rows {
    int height = 1, count = 1, index = 0;
    PixelRect part{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
};

// The vector (SSE2) spans are used where the processor has them; they give exactly the pixels
// of the plain ones. Switching them off is for tests that compare the two; returns the old
// setting.
bool SetVectorSpans(bool on);

// Fills the target with one colour (0xAARRGGBB).
void Clear(const Target& target, std::uint32_t argb);

// Draws the mesh's triangles blended into the target, limited to `clip` (and the target) and
// to `rows`. A null or empty texture draws flat vertex colour.
void DrawTriangles(const Target& target, const PixelRect& clip, const TextureView* texture, Filter filter,
                   const Mesh& mesh, const Rows& rows = {});

}  // namespace engine::raster
