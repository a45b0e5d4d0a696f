/*
 * Draws triangles and quads into small in-memory frames and compares the pixels with values worked
 * out separately: integer edge tests, inverted affine maps, blend formulas, or a second drawing of
 * the same shape by another route. Most tests build a Canvas, hand its pixels to the rasterizer
 * through DrawQuad or raster::DrawTriangles, and then read single channels back. Comparisons
 * between routes (stripes, parts, vector spans, alpha extents) demand identical pixels, while
 * comparisons with floating-point formulas allow a small rounding tolerance. The vector-span
 * setting is shared by the whole process, so the tests that switch it put the earlier value back.
 * The last two tests go through the renderer and its draw list instead, and read the finished RGB
 * frame.
 */
#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render_fixture.h"

namespace engine::testing {
namespace {

using raster::Filter;
using raster::Mesh;
using raster::PixelRect;
using raster::Rows;
using raster::Target;
using raster::TextureView;
using raster::Vertex;

// A small ARGB frame cleared to opaque black.
struct Canvas {
    // Rows are packed with no padding, so the width also serves as the row stride in target() and
    // in at().
    int w, h;
    std::vector<std::uint32_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height), 0xFF000000u) {}
    // The Target points into px and does not own it, so px must not be resized while a draw is
    // using it.
    Target target() { return Target{px.data(), w, h, w}; }
    PixelRect all() const { return PixelRect{0, 0, w, h}; }
    // There is no bounds check: x must lie in 0..w-1 and y in 0..h-1, or the index lands in
    // another row or outside the vector.
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    int red(int x, int y) const { return static_cast<int>((at(x, y) >> 16) & 0xFF); }
    int green(int x, int y) const { return static_cast<int>((at(x, y) >> 8) & 0xFF); }
    int blue(int x, int y) const { return static_cast<int>(at(x, y) & 0xFF); }
    // Alpha sits in the top byte of an unsigned value, so the shift alone isolates it and no mask
    // is needed.
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

// The defaults give an opaque white vertex, so an untextured triangle turns each covered pixel's
// red to 255 on a black canvas and red alone tells covered from uncovered. Colour bytes are given
// as r, g, b, a, unlike the ARGB words of the frame.
Vertex V(float x, float y, float u = 0, float v = 0, std::array<std::uint8_t, 4> c = {255, 255, 255, 255}) {
    return Vertex{x, y, u, v, c[0], c[1], c[2], c[3]};
}

// Two triangles of a quad, corners in order, as the draw list submits them.
void DrawQuad(Canvas& c, const std::array<Vertex, 4>& q, const TextureView* tex = nullptr,
              Filter filter = Filter::Bilinear, PixelRect clip = {0, 0, 1 << 20, 1 << 20}, Rows rows = {}) {
    // Both triangles use the diagonal from corner 0 to corner 2, so every quad also exercises an
    // edge shared by two triangles. The default clip is far larger than any canvas here, which
    // leaves the target's own bounds as the limit.
    static const int kIdx[6] = {0, 1, 2, 2, 3, 0};
    raster::DrawTriangles(c.target(), clip, tex, filter, Mesh{q.data(), 4, kIdx, 6}, rows);
}

// Signed distance of a point from the inside of a convex polygon (positive inside), in pixels.
double Inside(const std::vector<std::array<double, 2>>& poly, double x, double y) {
    // The shoelace sum gives twice the signed area. Its sign tells which way round the corners
    // run, and that is all it is used for.
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    // Multiplying by this sign makes the distances below positive inside for either winding, so
    // callers may list corners clockwise or anticlockwise.
    const double sign = area > 0 ? 1 : -1;
    double d = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double len = std::hypot(ex, ey);
        // The cross product divided by the edge length is the perpendicular distance to the edge's
        // line, and the smallest one decides. For the square 10..30 and the point (10.5, 20) the
        // left edge gives 0.5, the other three more, so the result is 0.5. Outside near a corner
        // it is the distance to a line, which can be less than that to the polygon.
        d = std::min(d, sign * (ex * (y - a[1]) - ey * (x - a[0])) / len);
    }
    return d;
}

// The quads of one case are drawn onto the same canvas and judged as one shape, so edges between
// neighbouring quads are tested as well as each quad's diagonal.
struct QuadCase {
    std::string name;
    std::vector<std::array<double, 4 * 2>> quads;  // each quad's corners x0 y0 .. x3 y3
};

// Each case is drawn twice: opaque, to get the shape, and half transparent, where a pixel blended
// by two triangles would show a different value from one blended once.
TEST(Raster, TrianglesSharingEdgesLeaveNoSeamAndBlendNoPixelTwice) {
    const double far = 4.0e8;  // corners far past the guard band: the cut path
    const std::vector<QuadCase> cases = {
        {"axis-aligned on pixel corners", {{10, 10, 30, 10, 30, 30, 10, 30}}},
        {"diagonal through pixel centres", {{10.5, 10.5, 40.5, 10.5, 40.5, 40.5, 10.5, 40.5}}},
        {"rotated at fractional offsets", {{32.3, 3.1, 60.7, 20.9, 43.2, 58.4, 14.6, 40.2}}},
        {"thin sliver", {{5.2, 30.1, 60.9, 31.3, 60.8, 31.9, 5.1, 30.7}}},
        {"neighbours sharing an edge through centres", {{10, 10, 20.5, 10, 20.5, 50, 10, 50},
                                                        {20.5, 10, 31, 10, 31, 50, 20.5, 50}}},
        {"neighbours sharing a slanted edge", {{8, 8, 33.3, 12.7, 28.1, 55.5, 6, 50},
                                               {33.3, 12.7, 58, 9, 60, 52, 28.1, 55.5}}},
        {"corners far outside the frame", {{-far, -far * 0.7, far * 0.9, -far, far, far * 1.1, -far * 1.2, far}}},
    };
    for (const QuadCase& qc : cases) {
        SCOPED_TRACE(qc.name);
        Canvas c(64, 64);
        for (const auto& q : qc.quads)
            DrawQuad(c, {V(float(q[0]), float(q[1])), V(float(q[2]), float(q[3])), V(float(q[4]), float(q[5])),
                         V(float(q[6]), float(q[7]))},
                     nullptr);
        // Half-transparent white over black: once is 128, twice would be 192.
        Canvas once(64, 64);
        // All quads of the case go onto this one canvas. Clearing it between them would hide a
        // pixel that two neighbours both claim.
        for (const auto& q : qc.quads) {
            const std::array<std::uint8_t, 4> half{255, 255, 255, 128};
            DrawQuad(once, {V(float(q[0]), float(q[1]), 0, 0, half), V(float(q[2]), float(q[3]), 0, 0, half),
                            V(float(q[4]), float(q[5]), 0, 0, half), V(float(q[6]), float(q[7]), 0, 0, half)});
        }
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int v = once.red(x, y);
                // Checked before anything else about the pixel, since a value other than 0 or 128
                // means it was blended more than once or with the wrong weight.
                ASSERT_TRUE(v == 0 || v == 128) << "pixel (" << x << ", " << y << ") blended to " << v;
                covered += v == 128;
                // Centres clearly inside some quad are drawn, those clearly outside all are not.
                double best = -std::numeric_limits<double>::max();
                // The largest distance over the quads is positive as soon as one of them contains
                // the centre. The diagonals are not polygon edges here, so a gap along a diagonal
                // counts as a hole.
                for (const auto& q : qc.quads)
                    best = std::max(best, Inside({{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}}, x + 0.5,
                                                 y + 0.5));
                // Centres within 0.01 of an outline are not judged here, because there the fill
                // rule and the snapping of corners decide. With the square 10..30, pixel 10 has
                // its centre at 10.5, a distance of 0.5, and must be drawn; pixel 9 gives -0.5 and
                // must stay black.
                if (best > 0.01) {
                    EXPECT_EQ(v, 128) << "hole at (" << x << ", " << y << ")";
                }
                if (best < -0.01) {
                    EXPECT_EQ(v, 0) << "stray pixel at (" << x << ", " << y << ")";
                }
                // Opaque white is the same shape.
                EXPECT_EQ(c.red(x, y) == 255, v == 128);
            }
        // Guards against a case that passes because its shape missed the frame.
        EXPECT_GT(covered, 0);
    }
}

// Every pixel of random triangles, on corners in sixteenths of a pixel (exact once snapped),
// against the rule itself worked out pixel by pixel in integers: the centre strictly inside, or
// on a left or top edge. Steep, flat, thin, huge and off-frame triangles, each drawn whole and
// in stripes shared by three workers.
TEST(Raster, CoverageFollowsTheTopLeftRuleExactly) {
    // A fixed seed keeps the 400 triangles the same on every run, so a failing triangle number can
    // be reproduced.
    std::uint32_t seed = 2024;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after short cycles, so
        // the lowest eight are dropped before callers take remainders.
        return seed >> 8;
    };
    constexpr int kSize = 48;
    for (int t = 0; t < 400; ++t) {
        // Sixteenths: mostly around the frame, sometimes far past it, sometimes on one row or column.
        const int spread = t % 5 == 0 ? 16 * 400 : 16 * 70;
        // Three corners as x0 y0 x1 y1 x2 y2, in whole sixteenths, so the reference test below
        // needs no floating point at all.
        std::array<std::int64_t, 6> p{};
        // With a spread of 1120 the values run from -280 to 839, about -17.5 to 52.4 pixels around
        // the 48-pixel frame. Every fifth triangle uses 6400, which reaches from -100 to just
        // under 300 pixels.
        for (auto& c : p) c = static_cast<std::int64_t>(next() % static_cast<std::uint32_t>(spread)) - spread / 4;
        if (t % 7 == 0) p[3] = p[1];  // a horizontal edge
        if (t % 11 == 0) p[4] = p[2];  // a vertical edge
        // Dropping the fraction and adding 8 puts the corner half a pixel in: 37 becomes 2 * 16 +
        // 8 = 40, which is 2.5 pixels, the centre of pixel 2. This forces the ties that the fill
        // rule must settle.
        if (t % 13 == 0) p[0] = (p[0] / 16) * 16 + 8, p[1] = (p[1] / 16) * 16 + 8;  // a corner on a centre
        // Twice the signed area of a, b, c. With a fixed edge a-b and a moving c it is also the
        // edge function, zero on the edge's line and of opposite sign on its two sides.
        auto cross = [](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx,
                        std::int64_t cy) { return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax); };
        std::array<std::int64_t, 6> q = p;
        const std::int64_t area = cross(q[0], q[1], q[2], q[3], q[4], q[5]);
        // Swapping corners 1 and 2 makes the area positive, so that inside means a positive edge
        // function on all three edges. The swap touches the copy q alone: the rasterizer gets the
        // original p and therefore sees both windings.
        if (area < 0) {
            std::swap(q[2], q[4]);
            std::swap(q[3], q[5]);
        }
        // The reference answer for one pixel. It reads q by reference, after any swap, and uses
        // the area just for its zero test, which the swap does not affect.
        auto inside = [&](int x, int y) {
            if (area == 0) return false;
            // A pixel's centre in sixteenths: pixel 2 gives 16 * 2 + 8 = 40. Corners and centres
            // share this grid, so a centre on an edge gives exactly zero.
            const std::int64_t cx = 16 * x + 8, cy = 16 * y + 8;
            for (int e = 0; e < 3; ++e) {
                // The remainder wraps the last edge round to the first corner: for e = 2 the end
                // point is q[0], q[1].
                const std::int64_t ax = q[2 * e], ay = q[2 * e + 1], bx = q[(2 * e + 2) % 6], by = q[(2 * e + 3) % 6];
                const std::int64_t E = cross(ax, ay, bx, by, cx, cy);
                // A and B are the changes of E for a step right and a step down. A > 0 means the
                // inside lies to the right, so the edge is a left one; A == 0 with B > 0 is a
                // horizontal edge with the inside below it, a top edge.
                const std::int64_t A = -(by - ay), B = bx - ax;
                const bool leftOrTop = A > 0 || (A == 0 && B > 0);
                // Two triangles on either side of an edge see it in opposite directions, so the
                // edge is left or top for exactly one of them and a centre on it belongs to that
                // one.
                if (E < 0 || (E == 0 && !leftOrTop)) return false;
            }
            return true;
        };
        // Sixteenths are exact binary fractions and these values are small, so the division loses
        // nothing and the floats describe the same triangle as the integers.
        const Vertex v[3] = {V(static_cast<float>(p[0]) / 16, static_cast<float>(p[1]) / 16),
                             V(static_cast<float>(p[2]) / 16, static_cast<float>(p[3]) / 16),
                             V(static_cast<float>(p[4]) / 16, static_cast<float>(p[5]) / 16)};
        static const int kIdx[3] = {0, 1, 2};
        Canvas whole(kSize, kSize), striped(kSize, kSize);
        raster::DrawTriangles(whole.target(), whole.all(), nullptr, Filter::Bilinear, Mesh{v, 3, kIdx, 3});
        // The three workers run one after another here, each taking every third band of four rows.
        // Row 17 lies in band 17 / 4 = 4, and 4 % 3 = 1 gives it to worker 1.
        for (int index = 0; index < 3; ++index)
            raster::DrawTriangles(striped.target(), striped.all(), nullptr, Filter::Bilinear, Mesh{v, 3, kIdx, 3},
                                  Rows{4, 3, index});
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Opaque white over black makes red 255 exactly where the triangle covers the
                // pixel. ASSERT stops at the first mismatch, so one wrong triangle does not print
                // thousands of lines.
                ASSERT_EQ(whole.red(x, y) == 255, inside(x, y)) << "triangle " << t << ", pixel (" << x << ", " << y << ")";
                ASSERT_EQ(striped.at(x, y), whole.at(x, y)) << "triangle " << t << ", pixel (" << x << ", " << y << ")";
            }
    }
}

// The quad's corners lie far outside the 40 x 30 canvas on every side, so the clip rectangle alone
// decides which pixels turn white.
TEST(Raster, ClipRectangleAndTargetBoundTheDrawnPixels) {
    Canvas c(40, 30);
    const PixelRect clip{5, 7, 23, 19};
    DrawQuad(c, {V(-100, -80), V(300, -90), V(310, 250), V(-90, 240)}, nullptr, Filter::Bilinear, clip);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The rectangle is half open: x runs from 5 to 22 and y from 7 to 18, and the right
            // and bottom values themselves are not drawn.
            const bool inClip = x >= 5 && x < 23 && y >= 7 && y < 19;
            EXPECT_EQ(c.red(x, y), inClip ? 255 : 0) << x << ", " << y;
        }
    // A clip rectangle reaching past the target, or wholly outside it, is safe.
    Canvas d(8, 8);
    // This clip holds the whole 8 x 8 target and so does the quad, so the target's own size has to
    // do the limiting and all 64 pixels come out white.
    DrawQuad(d, {V(-5, -5), V(20, -5), V(20, 20), V(-5, 20)}, nullptr, Filter::Bilinear, {-50, -50, 50, 50});
    DrawQuad(d, {V(-5, -5), V(20, -5), V(20, 20), V(-5, 20)}, nullptr, Filter::Bilinear, {100, 100, 200, 200});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(d.red(x, y), 255);
}

// A texture whose red rises along x and green along y, one step per texel.
std::vector<std::uint8_t> Gradient(int w, int h) {
    // Packed RGBA bytes, row by row. A channel holds the texel's index directly, which needs width
    // and height to be at most 256 or the cast would wrap. The constant blue gives a channel that
    // no sampling position may change.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77, 255});
    return px;
}

// The expected texture coordinate is found backwards, by solving for the position inside the quad
// from each pixel centre, and is then turned into the colour the gradient holds there.
TEST(Raster, TextureCoordinatesAreAffineWhereverTheCornersLie) {
    // With 200 texels a side, red and green read back as texel column and row, so a colour error
    // is directly an error in texels.
    const auto texels = Gradient(200, 200);
    const TextureView tex{texels.data(), 200, 200};
    struct Case {
        std::string name;
        double cx, cy, size, degrees;  // a square about (cx, cy), `size` pixels on a side, uv 0..1
    };
    std::vector<Case> cases = {
        {"inside the frame", 35, 31, 50, 0},
        {"reaching out on every side", 29.75, 36.5, 100, 0},
        {"turned, reaching out", 30.2, 22.7, 90, 33},
        {"corners millions of pixels out", 1.0e6, 0.5e6, 1.0e7, 0},
    };
    // At this size one texel spans five million pixels, so the frame sees almost one colour. What
    // is tested is whether huge coordinates still lead to the right texel at each angle.
    for (double degrees : {7.0, 21.0, 45.0, 66.0, 80.0})
        cases.push_back({"turned, corners far past the guard band", 1.2e8, -0.7e8, 1.0e9, degrees});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name + " at " + std::to_string(k.degrees));
        const double c = std::cos(k.degrees * M_PI / 180), sn = std::sin(k.degrees * M_PI / 180);
        // Corner (i, j) of the square, i and j in {0, 1}, carries uv (i, j).
        auto corner = [&](double i, double j) {
            const double lx = (i - 0.5) * k.size, ly = (j - 0.5) * k.size;
            return V(float(k.cx + c * lx - sn * ly), float(k.cy + sn * lx + c * ly), float(i), float(j));
        };
        // Corner 1 lies along u and corner 3 along v from corner 0; the inverse below depends on
        // this order.
        const std::array<Vertex, 4> quad = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            Canvas canvas(64, 48);
            DrawQuad(canvas, quad, &tex, filter);
            int checked = 0;
            for (int y = 0; y < 48; y += 3)
                for (int x = 0; x < 64; x += 3) {
                    // The texel coordinate under the centre, from the corners as drawn (in floats).
                    const double ex = double(quad[1].x) - quad[0].x, ey = double(quad[1].y) - quad[0].y;
                    const double fx = double(quad[3].x) - quad[0].x, fy = double(quad[3].y) - quad[0].y;
                    const double px = x + 0.5 - quad[0].x, py = y + 0.5 - quad[0].y;
                    // The offset p from corner 0 is u times edge e plus v times edge f, and
                    // Cramer's rule solves that pair of equations. For the case centred at x =
                    // 1.0e6, pixel 32 gives u = 4000032.5 / 1.0e7, about 0.4, so texel column 80.
                    const double det = ex * fy - ey * fx;
                    const double u = (px * fy - py * fx) / det, v = (ex * py - ey * px) / det;
                    // Skips pixels outside the quad, which show the black background, and those so
                    // near its border that coverage rather than sampling decides them.
                    if (u < 0.01 || u > 0.99 || v < 0.01 || v > 0.99) continue;
                    const double tu = u * 200, tv = v * 200;
                    // Bilinear of a linear ramp is the ramp itself.
                    const double er = filter == Filter::Nearest ? std::floor(tu) : std::clamp(tu - 0.5, 0.0, 199.0);
                    const double eg = filter == Filter::Nearest ? std::floor(tv) : std::clamp(tv - 0.5, 0.0, 199.0);
                    // One step of tolerance covers rounding, and for Nearest also a coordinate
                    // that falls right on a texel boundary and may go either way.
                    EXPECT_NEAR(canvas.red(x, y), er, 1.01) << x << ", " << y;
                    EXPECT_NEAR(canvas.green(x, y), eg, 1.01) << x << ", " << y;
                    EXPECT_EQ(canvas.blue(x, y), 77);
                    ++checked;
                }
            // The loops visit 16 x 22 = 352 pixels and skip some of them, so this makes sure that
            // enough were really compared.
            EXPECT_GT(checked, 50);
        }
    }
}

TEST(Raster, BilinearSamplesBetweenTexelCentresAndClampsAtTheEdges) {
    // Black then white, two texels, stretched over 40 pixels.
    const std::vector<std::uint8_t> texels = {0, 0, 0, 255, 255, 255, 255, 255};
    // A single row of texels, so v has no influence and the result varies along x alone.
    const TextureView tex{texels.data(), 2, 1};
    Canvas bi(40, 2), near(40, 2);
    const std::array<Vertex, 4> quad = {V(0, 0, 0, 0), V(40, 0, 1, 0), V(40, 2, 1, 1), V(0, 2, 0, 1)};
    DrawQuad(bi, quad, &tex, Filter::Bilinear);
    DrawQuad(near, quad, &tex, Filter::Nearest);
    // Up to the first texel's centre (pixel 10) it is black, past the second's (pixel 30)
    // white, and in between a ramp.
    for (int x : {0, 5, 9}) EXPECT_EQ(bi.red(x, 0), 0) << x;
    for (int x : {30, 35, 39}) EXPECT_EQ(bi.red(x, 0), 255) << x;
    // The exact value is 10.5 / 20 * 255, about 134, which lies in the accepted range of 132 to
    // 148.
    EXPECT_NEAR(bi.red(20, 0), 140, 8);  // centre 20.5: 10.5 of the 20 pixels between centres
    // The ramp climbs 12.75 per pixel, so even after rounding each pixel must be strictly brighter
    // than the one before it.
    for (int x = 11; x < 30; ++x) EXPECT_GT(bi.red(x, 0), bi.red(x - 1, 0)) << x;
    // Nearest switches where u passes 0.5: pixel 19 has u = 19.5 / 40 and takes the black texel,
    // pixel 20 has 20.5 / 40 and takes the white one.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(near.red(x, 0), x < 20 ? 0 : 255) << x;
}

TEST(Raster, TintMultipliesTheTextureAndStraightAlphaBlends) {
    struct Case {
        // Both are r, g, b, a bytes, while dst below is one ARGB word, so channel() needs shifts
        // 16, 8 and 0 for red, green and blue.
        std::array<std::uint8_t, 4> texel, tint;
        std::uint32_t dst;  // ARGB under it
    };
    const std::vector<Case> cases = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, 0xFF102030u},
        {{200, 100, 50, 255}, {255, 128, 64, 255}, 0xFF000000u},
        {{255, 0, 0, 128}, {255, 255, 255, 255}, 0xFF0000FFu},
        {{255, 255, 255, 255}, {0, 255, 0, 64}, 0xFFFF0000u},
        {{90, 180, 30, 200}, {100, 200, 250, 150}, 0x80406080u},
        {{10, 20, 30, 0}, {255, 255, 255, 255}, 0x7F112233u},
        {{255, 255, 255, 255}, {40, 50, 60, 255}, 0x00000000u},
    };
    auto channel = [](std::uint32_t c, int shift) { return static_cast<double>((c >> shift) & 0xFF); };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& k = cases[i];
        const std::vector<std::uint8_t> texels(k.texel.begin(), k.texel.end());
        const TextureView tex{texels.data(), 1, 1};
        Canvas c(4, 4);
        std::fill(c.px.begin(), c.px.end(), k.dst);
        // The texture is one texel, so each sample gives that texel whatever u and v are, and the
        // tint is the same at all corners. Pixel (2, 2) thus tests the colour arithmetic without
        // any interpolation.
        DrawQuad(c, {V(0, 0, 0, 0, k.tint), V(4, 0, 1, 0, k.tint), V(4, 4, 1, 1, k.tint), V(0, 4, 0, 1, k.tint)}, &tex);
        // Texel and tint alpha multiply to a weight from 0 to 1. For the white texel with tint
        // alpha 64, a is about 0.251, so green becomes 64 and the red 255 underneath drops to 191.
        const double a = k.texel[3] * k.tint[3] / 255.0 / 255.0;
        const double src[3] = {k.texel[0] * k.tint[0] / 255.0, k.texel[1] * k.tint[1] / 255.0,
                               k.texel[2] * k.tint[2] / 255.0};
        EXPECT_NEAR(c.red(2, 2), src[0] * a + channel(k.dst, 16) * (1 - a), 1.01);
        EXPECT_NEAR(c.green(2, 2), src[1] * a + channel(k.dst, 8) * (1 - a), 1.01);
        EXPECT_NEAR(c.blue(2, 2), src[2] * a + channel(k.dst, 0) * (1 - a), 1.01);
        // Alpha blends like a channel whose source is 255. Texel alpha 200 with tint alpha 150
        // gives a = 0.461, and over alpha 128 the result is 117.6 + 68.9, about 187.
        EXPECT_NEAR(c.alpha(2, 2), 255 * a + channel(k.dst, 24) * (1 - a), 1.01);
    }
}

TEST(Raster, VertexColoursBlendAcrossTheTriangleAndFlatItemsUseThemAlone) {
    Canvas c(100, 4);
    const std::array<std::uint8_t, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Both left corners are red and both right ones blue, so colour depends on x alone in either
    // triangle. Row 1 crosses the diagonal at x = 37.5, so the samples come from both triangles
    // and a jump between them would show.
    DrawQuad(c, {V(0, 0, 0, 0, red), V(100, 0, 0, 0, blue), V(100, 4, 0, 0, blue), V(0, 4, 0, 0, red)});
    for (int x = 0; x < 100; x += 11) {
        // Colours are taken at the pixel's centre: for x = 44, t is 0.445, so red is about 141.5
        // and blue about 113.5.
        const double t = (x + 0.5) / 100.0;
        EXPECT_NEAR(c.red(x, 1), 255 * (1 - t), 1.5) << x;
        EXPECT_NEAR(c.blue(x, 1), 255 * t, 1.5) << x;
        EXPECT_EQ(c.green(x, 1), 0);
    }
}

TEST(Raster, StripesOfRowsTogetherDrawTheWholeFrameExactly) {
    const auto texels = Gradient(64, 64);
    const TextureView tex{texels.data(), 64, 64};
    // An alpha of 180 makes repeated drawing visible: a row handled by two stripes would be
    // blended twice and differ from the whole.
    const std::array<std::uint8_t, 4> tint{250, 200, 150, 180};
    const std::array<Vertex, 4> quad = {V(3.3f, -7.1f, 0, 0, tint), V(70.2f, 9.4f, 1, 0, tint),
                                        V(55.8f, 80.6f, 1, 1, tint), V(-12.4f, 61.9f, 0, 1, tint)};
    Canvas whole(60, 70);
    DrawQuad(whole, quad, &tex);
    // Seventy rows make nine bands of eight, the last one six rows high. With seven workers the
    // bands do not divide evenly, and workers 0 and 1 get two each.
    for (int count : {2, 3, 7}) {
        SCOPED_TRACE(count);
        Canvas striped(60, 70);
        for (int index = 0; index < count; ++index)
            DrawQuad(striped, quad, &tex, Filter::Bilinear, striped.all(), Rows{8, count, index});
        // Compares whole words, alpha included, with no tolerance: splitting the work must not
        // change a single bit.
        EXPECT_EQ(striped.px, whole.px);
    }
    // One stripe alone draws only its own rows.
    Canvas one(60, 70);
    DrawQuad(one, quad, &tex, Filter::Bilinear, one.all(), Rows{8, 3, 1});
    for (int y = 0; y < 70; ++y) {
        // Worker 1 of 3 owns rows 8..15, 32..39 and 56..63; for example 35 / 8 = 4 and 4 % 3 = 1.
        const bool mine = (y / 8) % 3 == 1;
        for (int x = 0; x < 60; ++x)
            if (!mine) {
                ASSERT_EQ(one.at(x, y), 0xFF000000u) << x << ", " << y;
            }
    }
}

// A frame drawn again only where it changed: each part comes out exactly as in the whole, for
// textured, tinted and vertex-coloured triangles whose rows the parts cut anywhere.
TEST(Raster, PartsDrawnApartMatchTheWholeFrame) {
    // Texels that differ a lot from their neighbours, so that the slightest shift of a sample
    // shows.
    std::vector<std::uint8_t> texels(37 * 29 * 4);
    std::uint32_t seed = 99;
    for (auto& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte of the state, where this kind of generator varies best.
        t = static_cast<std::uint8_t>(seed >> 24);
    }
    const TextureView tex{texels.data(), 37, 29};
    // With tint at the third corner all four corners match and the colour is constant; with the
    // other one it has to be interpolated across each triangle.
    const std::array<std::uint8_t, 4> tint{250, 200, 150, 180}, other{20, 90, 255, 240};
    struct Case {
        std::string name;
        const TextureView* texture;
        std::array<std::uint8_t, 4> corner;  // the colour at the third corner
    };
    const std::vector<Case> cases = {{"textured, tinted", &tex, tint},
                                     {"textured, vertex colours", &tex, other},
                                     {"flat, vertex colours", nullptr, other}};
    const int w = 251, h = 190;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::array<Vertex, 4> quad = {V(13.3f, -27.1f, 0, 0, tint), V(270.2f, 19.4f, 1, 0, tint),
                                            V(235.8f, 210.6f, 1, 1, k.corner), V(-32.4f, 171.9f, 0, 1, tint)};
        Canvas whole(w, h);
        DrawQuad(whole, quad, k.texture);
        Canvas parts(w, h);
        // The cuts give columns 7, 1, 93, 89 and 61 pixels wide and rows 13, 67, 1 and 109 high.
        // One-pixel strips and odd starting columns check that a span started midway computes the
        // same samples as one run from the triangle's edge.
        const int xs[] = {0, 7, 8, 101, 190, w}, ys[] = {0, 13, 80, 81, h};
        // Each pair of neighbouring cuts bounds one part, so the 20 parts tile the frame without
        // overlap. Each is drawn in two stripes, and since the colours are partly transparent, a
        // pixel drawn twice would differ.
        for (int i = 0; i + 1 < 6; ++i)
            for (int j = 0; j + 1 < 5; ++j)
                for (int stripe = 0; stripe < 2; ++stripe)
                    DrawQuad(parts, quad, k.texture, Filter::Bilinear, parts.all(),
                             Rows{4, 2, stripe, PixelRect{xs[i], ys[j], xs[i + 1], ys[j + 1]}});
        // Mismatches are counted and reported once instead of failing for each of the 47690
        // pixels.
        int differing = 0;
        for (std::size_t i = 0; i < whole.px.size(); ++i) differing += parts.px[i] != whole.px[i];
        EXPECT_EQ(differing, 0);
        // One part alone touches nothing outside it.
        Canvas one(w, h);
        // One worker with one-row bands owns every row, so the part's rectangle is all that limits
        // the drawing.
        DrawQuad(one, quad, k.texture, Filter::Bilinear, one.all(), Rows{1, 1, 0, PixelRect{8, 13, 101, 80}});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < 8 || x >= 101 || y < 13 || y >= 80) {
                    ASSERT_EQ(one.at(x, y), 0xFF000000u) << x << ", " << y;
                }
    }
}

// The vector spans and the plain ones must agree on every pixel: random texels with every
// alpha, quads scaled up and down, rotated, partly off the frame, untinted and tinted, drawn
// over each other on a frame that is not opaque everywhere.
TEST(Raster, VectorAndPlainSpansDrawTheSamePixels) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::uint8_t> texels(37 * 23 * 4);
    // About a quarter of the bytes are forced to 0 or 255, so fully transparent and fully opaque
    // texels turn up often instead of by rare chance.
    for (auto& t : texels) t = static_cast<std::uint8_t>(next() % 4 == 0 ? (next() % 2) * 255 : next() & 255);
    const TextureView tex{texels.data(), 37, 23};
    auto draw = [&](bool vector) {
        // The call returns the former setting, which is kept so that it can be put back once this
        // frame is drawn.
        const bool before = raster::SetVectorSpans(vector);
        Canvas c(97, 83);
        // Starting alpha cycles through 0, 64, 128 and 192, and the lower 24 bits get a scrambled
        // colour, so differences in how the destination enters the blend become visible.
        for (std::size_t i = 0; i < c.px.size(); ++i) c.px[i] = 0x40000000u * (i % 4) | (i * 2654435761u & 0xFFFFFFu);
        // The generator is shared with the texel loop and with the other call of draw. Without
        // this reset the second run would draw 40 different quads and the comparison would mean
        // nothing.
        seed = 777;
        for (int q = 0; q < 40; ++q) {
            // Centres run from -20 to 119 across and -20 to 99 down, on a frame of 97 x 83, so
            // many quads hang over an edge or miss the frame.
            const float cx = static_cast<float>(next() % 140) - 20.0f, cy = static_cast<float>(next() % 120) - 20.0f;
            const float angle = static_cast<float>(next() % 628) / 100.0f;
            // Half sizes, from 2 up to about 62 by 52 pixels, so the 37 x 23 texture is both
            // shrunk and enlarged.
            const float hw = 2.0f + static_cast<float>(next() % 600) / 10.0f, hh = 2.0f + static_cast<float>(next() % 500) / 10.0f;
            const float ca = std::cos(angle), sa = std::sin(angle);
            auto corner = [&](float x, float y) { return std::array<float, 2>{cx + x * ca - y * sa, cy + x * sa + y * ca}; };
            std::array<std::uint8_t, 4> tint{255, 255, 255, 255};
            // Odd quads get a random tint, alpha included, and even ones stay white, so both the
            // tinted and the untinted route are used within one frame.
            if (q % 2 == 1)
                tint = {static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(next()),
                        static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(next())};
            const auto a = corner(-hw, -hh), b = corner(hw, -hh), d = corner(hw, hh), e = corner(-hw, hh);
            DrawQuad(c, {V(a[0], a[1], 0, 0, tint), V(b[0], b[1], 1, 0, tint), V(d[0], d[1], 1, 1, tint),
                         V(e[0], e[1], 0, 1, tint)},
                     &tex);
        }
        // Put back before returning, so that tests running later in the same process find the
        // setting they started with.
        raster::SetVectorSpans(before);
        return c.px;
    };
    const auto plain = draw(false);
    const auto vector = draw(true);
    ASSERT_EQ(plain.size(), vector.size());
    int differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != vector[i];
    EXPECT_EQ(differing, 0);
    // The quads did draw: the frame is not what it was cleared to.
    Canvas cleared(97, 83);
    EXPECT_NE(plain, cleared.px);
}

// The fast ways of drawing (the vector spans, passing over fully transparent samples by the
// texture's alpha extents, opaque samples written without a blend) must give exactly the pixels
// of the plain spans over every texel: cases at the edges of each shortcut.
TEST(Raster, FastPathsDrawExactlyThePlainPixels) {
    struct Tex {
        int w, h;
        std::vector<std::uint8_t> rgba;
    };
    // Texels from a seed; `opaque(x, y)` decides alpha 255, `clear(x, y)` alpha 0, others any.
    auto make = [](int w, int h, auto alphaOf) {
        Tex t{w, h, {}};
        // The seed comes from the size, so each texture is the same on every run. Colours are
        // filled in even where alpha is 0, so a clear texel that leaked into the frame would be
        // seen.
        std::uint32_t seed = static_cast<std::uint32_t>(w * 7919 + h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                t.rgba.insert(t.rgba.end(), {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                                             static_cast<std::uint8_t>(seed >> 8), alphaOf(x, y, seed)});
            }
        return t;
    };
    // The clear margins are 7 texels on the left, 6 on the right, 4 at the top and 3 at the
    // bottom, so mixing up two sides would change the picture.
    const Tex framed = make(40, 30, [](int x, int y, std::uint32_t) -> std::uint8_t {
        // A transparent margin of uneven widths around an opaque core with a soft rim.
        if (x < 7 || x > 33 || y < 4 || y > 26) return 0;
        return (x == 7 || x == 33 || y == 4 || y == 26) ? 90 : 255;
    });
    const Tex speckled = make(23, 17, [](int, int, std::uint32_t seed) -> std::uint8_t {
        // A fifth each gets alpha 0, 255, 1 and 254, the rest anything. The values 1 and 254 are
        // the nearest neighbours of the shortcut cases and must still be blended.
        const std::uint32_t k = seed % 5;
        return k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 1 : k == 3 ? 254 : static_cast<std::uint8_t>(seed);
    });
    const Tex dot = make(9, 11, [](int x, int y, std::uint32_t) -> std::uint8_t { return x == 4 && y == 5 ? 255 : 0; });
    // Coordinates past the right or top edge clamp to this texel and keep showing it outside the
    // texture, so skipping by extents has to allow for clamping.
    const Tex edgeTexel = make(12, 12, [](int x, int y, std::uint32_t) -> std::uint8_t { return x == 11 && y == 0 ? 200 : 0; });
    // Nothing in this texture is visible, so its extents are empty, and drawing it must leave the
    // frame as it was.
    const Tex clear = make(16, 16, [](int, int, std::uint32_t) -> std::uint8_t { return 0; });
    const Tex single = make(1, 1, [](int, int, std::uint32_t) -> std::uint8_t { return 255; });
    const Tex column = make(1, 9, [](int, int y, std::uint32_t) -> std::uint8_t { return y % 3 == 0 ? 0 : 255; });
    const Tex opaque = make(8, 8, [](int, int, std::uint32_t) -> std::uint8_t { return 255; });

    using Tint4 = std::array<std::uint8_t, 4>;
    const Tint4 white{255, 255, 255, 255};
    struct Case {
        std::string name;
        const Tex* tex;
        // hw and hh are half the width and height, since the corners are built at -1 and +1 times
        // them.
        float cx, cy, hw, hh, degrees;  // a rectangle about (cx, cy)
        float u0, v0, u1, v1;           // texture coordinates of its corners
        Tint4 tint;
        PixelRect clip;
        // The narrow frames of 3 and 1 pixels give spans too short to fill a group of several
        // pixels.
        int frameWidth = 61;
        bool varying = false;  // a different colour at one corner
    };
    const PixelRect all{0, 0, 1 << 20, 1 << 20};
    const std::vector<Case> cases = {
        {"framed, upright, magnified", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 0, 0, 0, 1, 1, white, all},
        {"framed, upright, minified", &framed, 30.3f, 20.6f, 9.4f, 6.1f, 0, 0, 0, 1, 1, white, all},
        {"framed, turned", &framed, 31.1f, 22.4f, 24.0f, 16.0f, 33, 0, 0, 1, 1, white, all},
        {"framed, mirrored both ways", &framed, 29.7f, 21.2f, 22.0f, 18.0f, 0, 1, 1, 0, 0, white, all},
        {"framed, texture coordinates past the edges", &framed, 30.0f, 21.0f, 25.0f, 18.0f, 0, -0.6f, -0.4f, 1.5f, 1.7f,
         white, all},
        {"framed, tinted", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 0, 0, 0, 1, 1, Tint4{200, 100, 50, 255}, all},
        {"framed, see-through tint", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 12, 0, 0, 1, 1, Tint4{255, 255, 255, 1}, all},
        {"framed, clipped at odd columns", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 0, 0, 0, 1, 1, white, {9, 3, 44, 38}},
        {"framed, clipped to one column", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 5, 0, 0, 1, 1, white, {31, 0, 32, 99}},
        {"framed, vertex colours", &framed, 30.3f, 20.6f, 26.1f, 17.2f, 9, 0, 0, 1, 1, Tint4{30, 200, 90, 180}, all, 61,
         true},
        {"speckled alphas 0, 1, 254, 255", &speckled, 30.0f, 22.0f, 28.0f, 19.0f, 17, 0, 0, 1, 1, white, all},
        {"speckled, tinted, half off the frame", &speckled, 55.0f, -3.0f, 30.0f, 20.0f, 71, 0, 0, 1, 1,
         Tint4{90, 255, 10, 254}, all},
        {"one opaque texel", &dot, 30.0f, 20.0f, 27.0f, 19.0f, 0, 0, 0, 1, 1, white, all},
        {"one opaque texel, turned", &dot, 30.0f, 20.0f, 27.0f, 19.0f, 45, 0, 0, 1, 1, white, all},
        {"one texel in the corner, clamped", &edgeTexel, 30.0f, 20.0f, 27.0f, 19.0f, 0, -0.5f, -0.5f, 1.5f, 1.5f, white,
         all},
        {"nothing but transparent texels", &clear, 30.0f, 20.0f, 27.0f, 19.0f, 10, 0, 0, 1, 1, white, all},
        {"a single texel", &single, 30.0f, 20.0f, 20.0f, 15.0f, 25, 0, 0, 1, 1, Tint4{10, 20, 30, 128}, all},
        {"a single column", &column, 30.0f, 20.0f, 24.0f, 18.0f, 5, 0, 0, 1, 1, white, all},
        {"opaque", &opaque, 30.0f, 20.0f, 24.0f, 18.0f, 3, 0, 0, 1, 1, white, all},
        {"opaque, three pixels wide frame", &opaque, 1.5f, 20.0f, 8.0f, 18.0f, 0, 0, 0, 1, 1, white, all, 3},
        {"opaque, one pixel wide frame", &opaque, 0.5f, 20.0f, 4.0f, 18.0f, 20, 0, 0, 1, 1, white, all, 1},
        {"framed, far past the guard band", &framed, 3.0e7f, -2.0e7f, 6.0e7f, 4.5e7f, 30, 0, 0, 1, 1, white, all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Measured once per case and kept here for as long as the draws below run, because the
        // TextureView takes its address.
        const raster::AlphaExtents extents = raster::MeasureAlpha(k.tex->rgba.data(), k.tex->w, k.tex->h);
        const float c = std::cos(k.degrees * 3.14159265f / 180), sn = std::sin(k.degrees * 3.14159265f / 180);
        auto corner = [&](float sx, float sy, float u, float v, Tint4 t) {
            return V(k.cx + c * sx * k.hw - sn * sy * k.hh, k.cy + sn * sx * k.hw + c * sy * k.hh, u, v, t);
        };
        // Just the third corner gets this colour, so a varying case has a tint that changes across
        // both triangles.
        const Tint4 other = k.varying ? Tint4{250, 10, 140, 30} : k.tint;
        const std::array<Vertex, 4> quad = {corner(-1, -1, k.u0, k.v0, k.tint), corner(1, -1, k.u1, k.v0, k.tint),
                                            corner(1, 1, k.u1, k.v1, other), corner(-1, 1, k.u0, k.v1, k.tint)};
        // Draws the same quad on the same background with each shortcut switched on or off, so
        // that any difference between two results comes from the shortcuts.
        auto draw = [&](bool vector, bool skipClear) {
            const bool before = raster::SetVectorSpans(vector);
            // Each run starts from a fresh canvas whose alphas are set to 0, 63, 126 or 189 below;
            // reusing one would blend over the previous run's result.
            Canvas canvas(k.frameWidth, 41);
            // A frame that is not opaque everywhere, so that the blend's alpha counts too.
            for (std::size_t i = 0; i < canvas.px.size(); ++i)
                canvas.px[i] = 0x3F000000u * (i % 5 == 0 ? 0 : i % 4) | (i * 2654435761u & 0xFFFFFFu);
            // A null extents pointer leaves the rasterizer nothing to skip by, which is how the
            // plain reference run is made.
            const TextureView tex{k.tex->rgba.data(), k.tex->w, k.tex->h, skipClear ? &extents : nullptr};
            // Both filters draw onto the same canvas, Nearest over the Bilinear result, so one
            // comparison covers the two.
            for (Filter filter : {Filter::Bilinear, Filter::Nearest}) DrawQuad(canvas, quad, &tex, filter, k.clip);
            raster::SetVectorSpans(before);
            return canvas.px;
        };
        const auto plain = draw(false, false);
        // The reference has both shortcuts off, so these are the three remaining combinations;
        // testing each alone shows which one is at fault when a case fails.
        for (const auto& [vector, skipClear] : {std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
            const auto fast = draw(vector, skipClear);
            int differing = 0;
            for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != fast[i];
            EXPECT_EQ(differing, 0) << (vector ? "vector" : "plain") << (skipClear ? ", passing over clear texels" : "");
        }
    }
}

TEST(Raster, AlphaExtentsBoundTheTexelsThatAreNotFullyTransparent) {
    // 5 x 3: row 0 has alpha at columns 1 and 3, row 1 none, row 2 only at column 4.
    std::vector<std::uint8_t> px(5 * 3 * 4, 0);
    // Sets just the fourth byte of a texel; its colour stays zero, so the measurement has to go by
    // alpha.
    auto set = [&](int x, int y, std::uint8_t a) { px[static_cast<std::size_t>((y * 5 + x) * 4 + 3)] = a; };
    set(1, 0, 1);
    set(3, 0, 255);
    set(4, 2, 7);
    const raster::AlphaExtents e = raster::MeasureAlpha(px.data(), 5, 3);
    // Two numbers per row, the first and last column with alpha above 0, both inclusive. Row 0
    // gives 1, 3 although column 2 between them is clear. The empty row 1 gives 5, -1, the width
    // and -1, so that first is greater than last.
    EXPECT_EQ(e.rows, (std::vector<std::int32_t>{1, 3, 5, -1, 4, 4}));
    // The box is inclusive too: columns 1 to 4 and rows 0 to 2, spanning the empty row in the
    // middle.
    const std::array<int, 4> box{e.x0, e.y0, e.x1, e.y1};
    EXPECT_EQ(box, (std::array<int, 4>{1, 0, 4, 2}));
    const std::vector<std::uint8_t> none(4 * 2 * 4, 0);
    const raster::AlphaExtents empty = raster::MeasureAlpha(none.data(), 4, 2);
    // An image without any visible texel is recognised by a first column greater than its last,
    // the same sign as for an empty row.
    EXPECT_GT(empty.x0, empty.x1);
}

TEST(Raster, BrokenInputDrawsNothing) {
    Canvas c(16, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Corner 0 belongs to both triangles of the quad, so one NaN there must keep the whole quad
    // from being drawn.
    DrawQuad(c, {V(nan, 0), V(16, 0), V(16, 16), V(0, 16)});  // likewise
    DrawQuad(c, {V(0, 0), V(16, 0), V(16, -inf), V(0, 16)});  // the corner both triangles share
    const std::array<Vertex, 3> tri = {V(0, 0), V(16, 0), V(0, 16)};
    // The mesh has three vertices, so index 3 is one past the end and -1 lies before the start.
    // Each triangle has one such index and must be dropped as a whole.
    const int badIndices[6] = {0, 1, 3, -1, 1, 2};
    raster::DrawTriangles(c.target(), c.all(), nullptr, Filter::Bilinear, Mesh{tri.data(), 3, badIndices, 6});
    // Two equal indices give a triangle with no area, which covers no pixel centre.
    const int degenerate[3] = {0, 0, 1};
    raster::DrawTriangles(c.target(), c.all(), nullptr, Filter::Bilinear, Mesh{tri.data(), 3, degenerate, 3});
    raster::DrawTriangles(c.target(), c.all(), nullptr, Filter::Bilinear, Mesh{tri.data(), 3, badIndices, 6},
                          Rows{8, 2, 5});
    // All the calls above share this canvas, so one look at the end shows that none of them
    // changed a pixel.
    for (std::uint32_t p : c.px) ASSERT_EQ(p, 0xFF000000u);
}

// The salon's case end to end: a sprite larger than the view, its corners outside the frame on
// every side, drawn through the renderer from the draw list.
class OffFrameSpriteTest : public RenderTest {};

TEST_F(OffFrameSpriteTest, SpriteLargerThanTheViewShowsTheRightTexelsInBothTriangles) {
    // 280 x 420 texels at 40 per unit: 7 x 10.5 units, over the 5.625 x 10 view.
    const int tw = 280, th = 420;
    // Red and green are scaled to run from 0 to 255 across the full width and height, so they tell
    // the position within the sprite; blue alternates between 100 and 200 from texel to texel.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 255 / (tw - 1)), static_cast<std::uint8_t>(y * 255 / (th - 1)),
                                 static_cast<std::uint8_t>((x + y) % 2 ? 200 : 100), 255});
    auto tex = Texture::FromPixels(tw, th, std::move(px));
    // A centre off the origin makes the margins outside the view uneven, yet the sprite still
    // reaches past all four sides, so every sampled pixel shows it.
    const Vec3 centre(0.2f, -0.1f, 0);
    AddSprite("backdrop", WholeSprite(tex, {0.5f, 0.5f}, 40), centre);
    // The frame is read after the step that draws it; before that the sprite would not be in it.
    h.Step();
    const RgbImage frame = r.Frame();
    ASSERT_EQ(frame.width, 540);
    int checked = 0;
    for (int y = 1; y < 960; y += 17)
        for (int x = 2; x < 540; x += 13) {
            // The texel coordinate under this pixel's centre: 96 pixels per unit in the frame.
            const double wx = (x + 0.5 - 270) / 96.0, wy = (480 - (y + 0.5)) / 96.0;
            // The sprite's left edge is at centre.x - 3.5 and its top at centre.y + 5.25. World y
            // points up and texel rows run down, hence the reversed difference. Pixel column 2 has
            // wx = -2.786, so tu is 20.54 and the expected red about 18.3.
            const double tu = (wx - (centre.x - 3.5)) * 40, tv = ((centre.y + 5.25) - wy) * 40;
            const double er = std::clamp(tu - 0.5, 0.0, tw - 1.0) * 255 / (tw - 1);
            const double eg = std::clamp(tv - 0.5, 0.0, th - 1.0) * 255 / (th - 1);
            // The frame is packed RGB with three bytes per pixel and no alpha.
            const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 3;
            ASSERT_NEAR(frame.rgb[i], er, 2.5) << "pixel " << x << ", " << y;
            ASSERT_NEAR(frame.rgb[i + 1], eg, 2.5) << "pixel " << x << ", " << y;
            // The checkerboard blue averages out between neighbouring texels, never garbage.
            ASSERT_GE(frame.rgb[i + 2], 99) << "pixel " << x << ", " << y;
            ASSERT_LE(frame.rgb[i + 2], 201) << "pixel " << x << ", " << y;
            ++checked;
        }
    // The strides give 57 rows of 42 samples, 2394 in all, so the bound fails if the loops are
    // ever thinned out too far.
    EXPECT_GT(checked, 2000);
}

// A drawable that submits one flat or textured screen item with a clip rectangle.
struct ClippedItem : Drawable {
    // A borrowed pointer: null submits a flat item in the plain colour, and a texture set here
    // must outlive the submit.
    const Texture* texture = nullptr;
    std::optional<ClipRect> clip;
    Color color{1, 1, 1, 1};
    void Submit(DrawList& list) override {
        // The corners reach beyond the 540 x 960 frame on every side, so without a clip the item
        // would fill it and with one the clip rectangle alone shapes the result.
        list.SubmitQuad(DrawSpace::Screen, kUiLayerBase, 0, 0, texture, {Vec2(-50, 1100), Vec2(700, 1100),
                                                                            Vec2(700, -40), Vec2(-50, -40)},
                        {0, 0}, {1, 1}, color, clip);
    }
};

TEST_F(OffFrameSpriteTest, ClipRectangleOfAnItemLimitsItsPixels) {
    ClippedItem item;
    // The edges are rounded, not the size: 100.4 + 150.2 = 250.6 rounds to 251, the first column
    // left out, so the width is 151 although 150.2 alone would round to 150.
    item.clip = ClipRect{100.4f, 200.6f, 150.2f, 80.0f};  // rounds to x 100..250, y 201..280
    item.color = {0, 1, 0, 1};
    // The renderer is handed the address of a local object, so the item has to be removed again
    // before this function returns.
    Renderer::AddDrawable(&item);
    h.Step();
    // Removed straight after the step, ahead of the checks that can return early. The item was
    // submitted during the step, so the frame is still expected to show it.
    Renderer::RemoveDrawable(&item);
    const RgbImage frame = r.Frame();
    int green = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 3;
            const bool inside = x >= 100 && x < 251 && y >= 201 && y < 281;
            const bool isGreen = frame.rgb[i] == 0 && frame.rgb[i + 1] == 255 && frame.rgb[i + 2] == 0;
            // ADD_FAILURE does not stop the test by itself; the check at the end of the loop body
            // returns after the first wrong pixel.
            if (inside != isGreen) ADD_FAILURE() << "pixel " << x << ", " << y;
            green += isGreen;
            if (::testing::Test::HasFailure()) return;
        }
    // 251 - 100 = 151 columns by 281 - 201 = 80 rows, 12080 green pixels.
    EXPECT_EQ(green, 151 * 80);
}

}  // namespace
}  // namespace engine::testing
