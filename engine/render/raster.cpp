#include "engine/render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {
namespace {

// Coverage works on positions snapped to 1/16 pixel in 64-bit integers. Vertices beyond the
// guard band are first cut back to it, which keeps every product of the edge functions far
// inside 64 bits (2^22 px * 16 = 2^26 per coordinate) while the cut lies well outside any frame.
constexpr std::int64_t kSub = 16;
constexpr double kGuard = 4194304.0;  // 2^22 pixels

struct Point {
    double x, y;
};

// An attribute as a plane over pixel indices: its value at the centre of pixel (px, py) is
// base + dx * px + dy * py. Affine across the whole triangle, wherever its corners are.
struct Plane {
    double base = 0, dx = 0, dy = 0;
    double At(int px, int py) const { return base + dx * px + dy * py; }
};

Plane MakePlane(const Point p[3], double f0, double f1, double f2, double invDet) {
    const double x10 = p[1].x - p[0].x, y10 = p[1].y - p[0].y;
    const double x20 = p[2].x - p[0].x, y20 = p[2].y - p[0].y;
    Plane pl;
    pl.dx = ((f1 - f0) * y20 - (f2 - f0) * y10) * invDet;
    pl.dy = ((f2 - f0) * x10 - (f1 - f0) * x20) * invDet;
    pl.base = f0 + pl.dx * (0.5 - p[0].x) + pl.dy * (0.5 - p[0].y);
    return pl;
}

struct Rgba8 {
    std::uint32_t r = 255, g = 255, b = 255, a = 255;
};

// What one triangle draws with: the sampled texture (if any), its colour, and the planes of
// the attributes that vary across it.
struct Shading {
    const TextureView* tex = nullptr;
    Plane u, v;           // texel units; bilinear planes are shifted by half a texel
    // Their steps per pixel in 16.16 fixed point and the reciprocals of those (0 for a zero
    // step), worked out once for the triangle when no span can need them clamped.
    bool steady = false;
    std::int64_t du = 0, dv = 0;
    double inverseDu = 0, inverseDv = 0;
    Plane r, g, b, a;     // 0..255, used when the vertex colours differ
    Rgba8 tint;           // the colour when they do not
};

// Exact round(x / 255) for 0 <= x <= 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t Texel(const std::uint8_t* rgba, std::int64_t width, std::int64_t x, std::int64_t y) {
    const std::uint8_t* p = rgba + (y * width + x) * 4;
    // 0xAABBGGRR whatever the byte order of the machine.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Mixes two packed texels, f / 256 of the way from a to b, two channels per multiply. A lane
// that falls borrows from the one above it, but only by what that lane's own shift drops, so
// the masked sums come out right in every lane.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t aLo = a & 0x00FF00FFu, aHi = (a >> 8) & 0x00FF00FFu;
    const std::uint32_t lo = ((((b & 0x00FF00FFu) - aLo) * f >> 8) + aLo) & 0x00FF00FFu;
    const std::uint32_t hi = (((((b >> 8) & 0x00FF00FFu) - aHi) * f >> 8) + aHi) & 0x00FF00FFu;
    return lo | hi << 8;
}

// round(x / 255) in both 16-bit lanes of x at once (each lane at most 255 * 255).
inline std::uint32_t Div255x2(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Straight alpha over the frame: rgb = s * a + d * (1 - a), alpha = a + d.a * (1 - a), with
// both colours as 0xAARRGGBB. Red and blue share one multiply, green and alpha the next; the
// alpha lane blends a 255 with weight a, which yields exactly a + d.a * (1 - a).
inline std::uint32_t Blend(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, ia = 255 - a;
    const std::uint32_t rb = Div255x2((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
    const std::uint32_t ga = Div255x2((((s >> 8) & 0xFFu) | 0x00FF0000u) * a + ((d >> 8) & 0x00FF00FFu) * ia);
    return rb | ga << 8;
}

enum class Source { Flat, Nearest, Bilinear };
enum class Tint { None, Constant, Varying };

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}


// A span's texture coordinates in 16.16 fixed point at its first pixel and their steps per
// pixel, 64-bit so that no span can overflow them; an arithmetic shift then floors them, below
// zero too. Pixel i samples at (u + i * du, v + i * dv) exactly, however the span is walked.
struct Steps {
    std::int64_t u = 0, v = 0, du = 0, dv = 0;
    double inverseDu = 0, inverseDv = 0;  // of |du| and |dv|, 0 for a zero step
};

constexpr double kFar = 1.0e9;  // far enough past any texture to clamp, small enough to step
constexpr double kSteadyStep = 1.0e4;  // texels per pixel
constexpr int kSteadySpan = 100000;    // pixels: kSteadyStep * kSteadySpan stays inside kFar

inline std::int64_t Fixed(double t) { return static_cast<std::int64_t>(std::clamp(t, -kFar, kFar) * 65536.0); }
inline double Inverse(std::int64_t d) { return d == 0 ? 0.0 : 1.0 / static_cast<double>(d < 0 ? -d : d); }

Steps TextureSteps(const Shading& sh, int px0, int py, int n) {
    if (sh.steady && n <= kSteadySpan)
        return Steps{Fixed(sh.u.At(px0, py)), Fixed(sh.v.At(px0, py)), sh.du, sh.dv, sh.inverseDu, sh.inverseDv};
    Steps st{Fixed(sh.u.At(px0, py)), Fixed(sh.v.At(px0, py)), Fixed(std::clamp(sh.u.dx, -kFar / n, kFar / n)),
             Fixed(std::clamp(sh.v.dx, -kFar / n, kFar / n))};
    st.inverseDu = Inverse(st.du);
    st.inverseDv = Inverse(st.dv);
    return st;
}

// floor(a / b) for b > 0 and |a| well inside 2^52, given 1 / b, without a division: the guess
// from doubles (truncated) is at most one or two off, and the exact products settle it.
inline std::int64_t QuickFloorDiv(std::int64_t a, std::int64_t b, double inverseB) {
    auto q = static_cast<std::int64_t>(static_cast<double>(a) * inverseB);
    while (q * b > a) --q;
    while ((q + 1) * b <= a) ++q;
    return q;
}

// Narrows first..last to the pixels i whose samples along one axis (c + i * dc, `taps` texels
// from its floor, clamped to 0..lastTexel) can reach a texel in lo..hi.
void KeepReaching(std::int64_t c, std::int64_t dc, double inverse, int taps, std::int64_t lo, std::int64_t hi,
                  std::int64_t lastTexel, std::int64_t& first, std::int64_t& last) {
    // The floor of the coordinate must lie in lo - (taps - 1) .. hi, except that clamping lets
    // any coordinate below the texture reach texel 0 and any beyond it the last texel.
    const bool below = lo > 0, above = hi < lastTexel;
    const std::int64_t from = (lo - (taps - 1)) * 65536, to = (hi + 1) * 65536 - 1;
    if (dc == 0) {
        if ((below && c < from) || (above && c > to)) last = first - 1;
    } else if (dc > 0) {
        if (below) first = std::max(first, -QuickFloorDiv(c - from, dc, inverse));
        if (above) last = std::min(last, QuickFloorDiv(to - c, dc, inverse));
    } else {
        if (above) first = std::max(first, -QuickFloorDiv(to - c, -dc, inverse));
        if (below) last = std::min(last, QuickFloorDiv(c - from, -dc, inverse));
    }
}

// Narrows first..last (pixels of a span) to those whose samples are not all fully transparent
// texels. Those left out would blend to exactly what the frame holds, so leaving them out
// changes no pixel.
void CutTransparentEnds(const TextureView& tex, const Steps& st, int taps, std::int64_t& first, std::int64_t& last) {
    const AlphaExtents* alpha = tex.alpha;
    if (!alpha || alpha->rows.size() != static_cast<std::size_t>(tex.height) * 2) return;
    if (alpha->x0 > alpha->x1) {
        last = first - 1;
        return;
    }
    const std::int64_t lastX = tex.width - 1, lastY = tex.height - 1;
    KeepReaching(st.v, st.dv, st.inverseDv, taps, alpha->y0, alpha->y1, lastY, first, last);
    if (first > last) return;
    // The texture rows the rest samples, and the columns that are not transparent in any of
    // them; worth it for a few rows (an upright sprite samples two), else the box's columns.
    const std::int64_t ya = (st.v + first * st.dv) >> 16, yb = (st.v + last * st.dv) >> 16;
    const std::int64_t r0 = std::clamp(std::min(ya, yb), std::int64_t{0}, lastY);
    const std::int64_t r1 = std::clamp(std::max(ya, yb) + (taps - 1), std::int64_t{0}, lastY);
    if (r1 - r0 > 8) {
        KeepReaching(st.u, st.du, st.inverseDu, taps, alpha->x0, alpha->x1, lastX, first, last);
        return;
    }
    std::int32_t c0 = tex.width, c1 = -1;
    for (std::int64_t r = r0; r <= r1; ++r) {
        c0 = std::min(c0, alpha->rows[static_cast<std::size_t>(r) * 2]);
        c1 = std::max(c1, alpha->rows[static_cast<std::size_t>(r) * 2 + 1]);
    }
    if (c0 > c1) {
        last = first - 1;
        return;
    }
    KeepReaching(st.u, st.du, st.inverseDu, taps, c0, c1, lastX, first, last);
}

// One run of covered pixels px0..px1 (inclusive) on row py. The kind of source and tint are
// template arguments, so the per-pixel loop carries no branches for them. Only pixels x0..x1 of
// the run are written; each comes out as it would drawing the whole run.
template <Source S, Tint T>
void Span(std::uint32_t* row, int px0, int px1, int py, const Shading& sh, int x0, int x1) {
    const int n = px1 - px0 + 1;
    std::int64_t first = x0 - px0, last = x1 - px0;
    [[maybe_unused]] std::int64_t fu = 0, fv = 0, dfu = 0, dfv = 0;
    [[maybe_unused]] std::int64_t lastX = 0, lastY = 0, texWidth = 0;
    [[maybe_unused]] const std::uint8_t* texels = nullptr;
    if constexpr (S != Source::Flat) {
        texels = sh.tex->rgba;
        texWidth = sh.tex->width;
        lastX = sh.tex->width - 1;
        lastY = sh.tex->height - 1;
        const Steps st = TextureSteps(sh, px0, py, n);
        CutTransparentEnds(*sh.tex, st, S == Source::Bilinear ? 2 : 1, first, last);
        fu = st.u + first * st.du;
        fv = st.v + first * st.dv;
        dfu = st.du;
        dfv = st.dv;
    }
    [[maybe_unused]] float r0 = 0, g0 = 0, b0 = 0, a0 = 0, dr = 0, dg = 0, db = 0, da = 0;
    if constexpr (T == Tint::Varying) {
        r0 = static_cast<float>(sh.r.At(px0, py));
        g0 = static_cast<float>(sh.g.At(px0, py));
        b0 = static_cast<float>(sh.b.At(px0, py));
        a0 = static_cast<float>(sh.a.At(px0, py));
        dr = static_cast<float>(sh.r.dx);
        dg = static_cast<float>(sh.g.dx);
        db = static_cast<float>(sh.b.dx);
        da = static_cast<float>(sh.a.dx);
    }
    // A local copy: the frame's stores cannot alias it, so it stays in registers.
    [[maybe_unused]] const Rgba8 tint = sh.tint;
    std::uint32_t* out = row + px0;
    for (int i = static_cast<int>(first); i <= last; ++i) {
        [[maybe_unused]] const float fi = static_cast<float>(i);
        // The source colour as straight 0xAABBGGRR.
        std::uint32_t s;
        if constexpr (S == Source::Flat) {
            s = 0xFFFFFFFFu;
        } else if constexpr (S == Source::Nearest) {
            const std::int64_t x = std::clamp(fu >> 16, std::int64_t{0}, lastX);
            const std::int64_t y = std::clamp(fv >> 16, std::int64_t{0}, lastY);
            s = Texel(texels, texWidth, x, y);
            fu += dfu;
            fv += dfv;
        } else {
            // The four texels around the sample and 8 bits of fraction between them.
            const std::int64_t x = fu >> 16, y = fv >> 16;
            const std::int64_t xa = std::clamp(x, std::int64_t{0}, lastX), xb = std::clamp(x + 1, std::int64_t{0}, lastX);
            const std::int64_t ya = std::clamp(y, std::int64_t{0}, lastY), yb = std::clamp(y + 1, std::int64_t{0}, lastY);
            const auto fx = static_cast<std::uint32_t>((fu >> 8) & 255), fy = static_cast<std::uint32_t>((fv >> 8) & 255);
            fu += dfu;
            fv += dfv;
            const std::uint32_t top = Lerp(Texel(texels, texWidth, xa, ya), Texel(texels, texWidth, xb, ya), fx);
            const std::uint32_t bottom = Lerp(Texel(texels, texWidth, xa, yb), Texel(texels, texWidth, xb, yb), fx);
            s = Lerp(top, bottom, fy);
        }
        std::uint32_t argb;
        if constexpr (T == Tint::None) {
            // Swap red and blue into the frame's order.
            argb = (s & 0xFF00FF00u) | (s & 0xFFu) << 16 | ((s >> 16) & 0xFFu);
        } else {
            std::uint32_t cr = tint.r, cg = tint.g, cb = tint.b, ca = tint.a;
            if constexpr (T == Tint::Varying) {
                auto channel = [fi](float c0, float dc) {
                    return static_cast<std::uint32_t>(std::min(std::max(c0 + dc * fi, 0.0f), 255.0f) + 0.5f);
                };
                cr = channel(r0, dr);
                cg = channel(g0, dg);
                cb = channel(b0, db);
                ca = channel(a0, da);
            }
            argb = Div255((s >> 24) * ca) << 24 | Div255((s & 0xFFu) * cr) << 16 |
                   Div255(((s >> 8) & 0xFFu) * cg) << 8 | Div255(((s >> 16) & 0xFFu) * cb);
        }
        out[i] = Blend(argb, out[i]);
    }
}

#if defined(__SSE2__)
// The bilinear span two pixels at a time with every channel in a 16-bit lane, computing exactly
// what Span does: a lerp by f / 256 is (a * (256 - f) + b * f) >> 8, and every product and sum
// of the tint and the blend stays below 2^16, so the lanes never overflow. A sample whose four
// texels lie inside the texture reads them as two pairs of neighbours; only those at its edges
// clamp texel by texel. Samples of four opaque texels (under an opaque tint) replace the frame's
// pixel, which is what the blend gives for alpha 255.
template <Tint T>
void BilinearSpanSse2(std::uint32_t* row, int px0, int px1, int py, const Shading& sh, int x0, int x1) {
    static_assert(T != Tint::Varying);
    const Steps st = TextureSteps(sh, px0, py, px1 - px0 + 1);
    std::int64_t first = x0 - px0, last = x1 - px0;
    CutTransparentEnds(*sh.tex, st, 2, first, last);
    if (first > last) return;
    std::int64_t fu = st.u + first * st.du, fv = st.v + first * st.dv;
    const std::int64_t dfu = st.du, dfv = st.dv;
    const int n = static_cast<int>(last - first + 1);
    const std::uint8_t* texels = sh.tex->rgba;
    const std::int64_t texWidth = sh.tex->width, lastX = sh.tex->width - 1, lastY = sh.tex->height - 1;
    const std::size_t pitch = static_cast<std::size_t>(texWidth) * 4;
    const bool tintOpaque = T == Tint::None || sh.tint.a == 255;

    const __m128i zero = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i k128 = _mm_set1_epi16(128);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    // (256 - f) in the low four lanes and f in the high four: (f ^ 0xFFFF) + 257 below.
    const __m128i flipLow = _mm_setr_epi16(-1, -1, -1, -1, 0, 0, 0, 0);
    const __m128i k257Low = _mm_setr_epi16(257, 257, 257, 257, 0, 0, 0, 0);
    const __m128i tint = _mm_setr_epi16(static_cast<short>(sh.tint.r), static_cast<short>(sh.tint.g),
                                        static_cast<short>(sh.tint.b), static_cast<short>(sh.tint.a),
                                        static_cast<short>(sh.tint.r), static_cast<short>(sh.tint.g),
                                        static_cast<short>(sh.tint.b), static_cast<short>(sh.tint.a));
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;
    auto div255 = [k128](__m128i x) __attribute__((always_inline)) {
        x = _mm_add_epi16(x, k128);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    auto texel = [texels, texWidth](std::int64_t x, std::int64_t y) __attribute__((always_inline)) {
        std::uint32_t t;
        std::memcpy(&t, texels + (y * texWidth + x) * 4, 4);
        return static_cast<std::uint64_t>(t);
    };
    // One sample: its texels as (top left, top right) and (bottom left, bottom right) pairs,
    // and its fractions; then the next sample.
    struct Sample {
        std::uint64_t top, bottom;
        int fx, fy;
    };
    auto fetch = [&]() __attribute__((always_inline)) {
        Sample s;
        const std::int64_t x = fu >> 16, y = fv >> 16;
        s.fx = static_cast<int>((fu >> 8) & 255);
        s.fy = static_cast<int>((fv >> 8) & 255);
        fu += dfu;
        fv += dfv;
        if (static_cast<std::uint64_t>(x) < static_cast<std::uint64_t>(lastX) &&
            static_cast<std::uint64_t>(y) < static_cast<std::uint64_t>(lastY)) {
            const std::uint8_t* p = texels + (y * texWidth + x) * 4;
            std::memcpy(&s.top, p, 8);
            std::memcpy(&s.bottom, p + pitch, 8);
        } else {
            const std::int64_t xa = std::clamp(x, std::int64_t{0}, lastX), xb = std::clamp(x + 1, std::int64_t{0}, lastX);
            const std::int64_t ya = std::clamp(y, std::int64_t{0}, lastY), yb = std::clamp(y + 1, std::int64_t{0}, lastY);
            s.top = texel(xa, ya) | texel(xb, ya) << 32;
            s.bottom = texel(xa, yb) | texel(xb, yb) << 32;
        }
        return s;
    };
    // A sample's rows lerped across: lanes 0-3 the top, 4-7 the bottom (r, g, b, a).
    auto across = [&](const Sample& s) __attribute__((always_inline)) {
        const __m128i w = _mm_add_epi16(_mm_xor_si128(_mm_set1_epi16(static_cast<short>(s.fx)), flipLow), k257Low);
        const __m128i top = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(s.top)), zero), w);
        const __m128i bottom =
            _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(s.bottom)), zero), w);
        return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(top, bottom), _mm_unpackhi_epi64(top, bottom)), 8);
    };
    // Two samples' rows down and tinted, in the frame's channel order (b, g, r, a).
    auto colour = [&](__m128i p0, int fy0, __m128i p1, int fy1) __attribute__((always_inline)) {
        const __m128i top = _mm_unpacklo_epi64(p0, p1), bottom = _mm_unpackhi_epi64(p0, p1);
        const __m128i wy = _mm_set_epi16(static_cast<short>(fy1), static_cast<short>(fy1), static_cast<short>(fy1),
                                         static_cast<short>(fy1), static_cast<short>(fy0), static_cast<short>(fy0),
                                         static_cast<short>(fy0), static_cast<short>(fy0));
        __m128i src = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(k256, wy)), _mm_mullo_epi16(bottom, wy)), 8);
        if constexpr (T == Tint::Constant) src = div255(_mm_mullo_epi16(src, tint));
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    };
    // Colours over the frame's pixels, both as 16-bit lanes.
    auto over = [&](__m128i src, __m128i dst) __attribute__((always_inline)) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i s255 = _mm_or_si128(_mm_andnot_si128(alphaLanes, src), _mm_and_si128(alphaLanes, k255));
        const __m128i d = _mm_unpacklo_epi8(dst, zero);
        return div255(_mm_add_epi16(_mm_mullo_epi16(s255, a), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))));
    };
    std::uint32_t* out = row + px0 + first;
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const Sample s0 = fetch(), s1 = fetch();
        if ((((s0.top | s0.bottom | s1.top | s1.bottom) & kAlphas)) == 0) continue;
        const __m128i src = colour(across(s0), s0.fy, across(s1), s1.fy);
        __m128i* to = reinterpret_cast<__m128i*>(out + i);
        if (tintOpaque && (s0.top & s0.bottom & s1.top & s1.bottom & kAlphas) == kAlphas)
            _mm_storel_epi64(to, _mm_packus_epi16(src, zero));
        else
            _mm_storel_epi64(to, _mm_packus_epi16(over(src, _mm_loadl_epi64(to)), zero));
    }
    if (i < n) {
        const Sample s0 = fetch();
        const __m128i src = colour(across(s0), s0.fy, zero, 0);
        const __m128i r = _mm_packus_epi16(over(src, _mm_cvtsi32_si128(static_cast<int>(out[i]))), zero);
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(r));
    }
}
#endif

// Whether the vector spans are used where the processor has them (tests compare both).
std::atomic<bool> g_vector{true};

using SpanFn = void (*)(std::uint32_t*, int, int, int, const Shading&, int, int);

template <Source S>
SpanFn PickTint(Tint t) {
    switch (t) {
        case Tint::None: return &Span<S, Tint::None>;
        case Tint::Constant: return &Span<S, Tint::Constant>;
        case Tint::Varying: break;
    }
    return &Span<S, Tint::Varying>;
}

SpanFn PickSpan(Source s, Tint t) {
#if defined(__SSE2__)
    if (s == Source::Bilinear && g_vector.load(std::memory_order_relaxed)) {
        if (t == Tint::None) return &BilinearSpanSse2<Tint::None>;
        if (t == Tint::Constant) return &BilinearSpanSse2<Tint::Constant>;
    }
#endif
    switch (s) {
        case Source::Flat: return PickTint<Source::Flat>(t);
        case Source::Nearest: return PickTint<Source::Nearest>(t);
        case Source::Bilinear: break;
    }
    return PickTint<Source::Bilinear>(t);
}

// One edge a -> b of a counter-clockwise (on screen) triangle: E(P) = A (P.x - a.x) +
// B (P.y - a.y) is positive inside. A centre exactly on the edge counts only for a left edge
// (interior to its right) or a top edge (horizontal, interior below).
struct Edge {
    std::int64_t A = 0, B = 0, ax = 0, ay = 0, bias = 0;

    Edge(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
        : A(-(y1 - y0)), B(x1 - x0), ax(x0), ay(y0) {
        bias = (A > 0 || (A == 0 && B > 0)) ? 0 : 1;
    }
    // The edge function at pixel (0, py), so that E(px, py) = kSub * A * px + RowTerm(py).
    std::int64_t RowTerm(std::int64_t py) const {
        return A * (kSub / 2 - ax) + B * (kSub * py + kSub / 2 - ay);
    }
};

// floor(n / d) as a quotient and remainder (0 <= r < d) for d > 0.
struct QuotientRemainder {
    std::int64_t q = 0, r = 0;
};
QuotientRemainder Divide(std::int64_t n, std::int64_t d) {
    const std::int64_t q = FloorDiv(n, d);
    return {q, n - q * d};
}

// An edge walked down the rows, exactly: a pixel of row py is kept when
// kSub * A * px + RowTerm(py) - bias >= 0, i.e. px >= -floor(N / D) for A > 0 and
// px <= floor(N / D) for A < 0, where N = RowTerm(py) - bias and D = kSub * |A|. N grows by
// kSub * B a row, so floor(N / D) is carried from row to row as a quotient and a remainder
// instead of being found anew (for A = 0 the sign of N decides the whole row).
struct EdgeWalk {
    std::int64_t A = 0, d = 1;
    std::int64_t n = 0;      // N of the current row, for A = 0
    QuotientRemainder at;    // floor(N / D) of the current row
    QuotientRemainder step;  // kSub * B / D, a row's change
    std::int64_t nStep = 0;  // kSub * B, for A = 0

    EdgeWalk(const Edge& e, std::int64_t py) : A(e.A), d(kSub * (e.A < 0 ? -e.A : e.A)), nStep(kSub * e.B) {
        n = e.RowTerm(py) - e.bias;
        if (A != 0) {
            at = Divide(n, d);
            step = Divide(nStep, d);
        }
    }
    // Narrows [lo, hi] on the current row to the pixels the edge keeps.
    void Cut(std::int64_t& lo, std::int64_t& hi) const {
        if (A > 0)
            lo = std::max(lo, -at.q);
        else if (A < 0)
            hi = std::min(hi, at.q);
        else if (n < 0)
            hi = lo - 1;
    }
    // On to the next row.
    void Next() {
        if (A == 0) {
            n += nStep;
            return;
        }
        at.q += step.q;
        at.r += step.r;
        if (at.r >= d) {
            at.r -= d;
            ++at.q;
        }
    }
};

struct Bounds {
    int x0, y0, x1, y1;  // inclusive pixel range allowed
    Rows rows;
    int px0, py0, px1, py1;  // inclusive: the part of it drawn (rows.part)
};

// Covers one triangle given in snapped positions, calling the span function for every row.
void Cover(const Target& target, const Bounds& area, std::array<std::int64_t, 6> p, SpanFn span,
           const Shading& sh) {
    auto cross = [&] { return (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]); };
    std::int64_t area2 = cross();
    if (area2 == 0) return;
    if (area2 < 0) {
        std::swap(p[2], p[4]);
        std::swap(p[3], p[5]);
    }
    const Edge edges[3] = {Edge(p[0], p[1], p[2], p[3]), Edge(p[2], p[3], p[4], p[5]), Edge(p[4], p[5], p[0], p[1])};
    // Pixels whose centres can lie within the snapped bounding box.
    const std::int64_t minX = std::min({p[0], p[2], p[4]}), maxX = std::max({p[0], p[2], p[4]});
    const std::int64_t minY = std::min({p[1], p[3], p[5]}), maxY = std::max({p[1], p[3], p[5]});
    const std::int64_t bx0 = std::max<std::int64_t>(area.x0, -FloorDiv(-(minX - kSub / 2), kSub));
    const std::int64_t bx1 = std::min<std::int64_t>(area.x1, FloorDiv(maxX - kSub / 2, kSub));
    // Rows outside the part drawn are passed over; a row's pixels do not depend on the others.
    const std::int64_t by0 = std::max<std::int64_t>({area.y0, area.py0, -FloorDiv(-(minY - kSub / 2), kSub)});
    const std::int64_t by1 = std::min<std::int64_t>({area.y1, area.py1, FloorDiv(maxY - kSub / 2, kSub)});
    if (by0 > by1) return;
    // This worker's rows: stripes s * height .. (s + 1) * height - 1 for s = index, index + count,
    // ...; for a single worker, all of them as one stripe.
    const bool alone = area.rows.count == 1;
    const std::int64_t stripe = alone ? by1 - by0 + 1 : area.rows.height, period = stripe * area.rows.count;
    std::int64_t start = alone ? by0 : by0 - by0 % period + area.rows.index * stripe;  // its stripe in by0's period
    if (start + stripe <= by0) start += period;
    for (; start <= by1; start += period) {
        const std::int64_t y0 = std::max(start, by0), y1 = std::min(start + stripe - 1, by1);
        // The edges are found exactly at the stripe's first row and carried down it.
        EdgeWalk walks[3] = {EdgeWalk(edges[0], y0), EdgeWalk(edges[1], y0), EdgeWalk(edges[2], y0)};
        for (std::int64_t py = y0; py <= y1; ++py) {
            std::int64_t lo = bx0, hi = bx1;
            for (EdgeWalk& w : walks) {
                w.Cut(lo, hi);
                w.Next();
            }
            if (lo > hi) continue;
            const std::int64_t x0 = std::max<std::int64_t>(lo, area.px0), x1 = std::min<std::int64_t>(hi, area.px1);
            if (x0 > x1) continue;
            span(target.pixels + static_cast<std::ptrdiff_t>(py) * target.pitch, static_cast<int>(lo),
                 static_cast<int>(hi), static_cast<int>(py), sh, static_cast<int>(x0), static_cast<int>(x1));
        }
    }
}

// Cuts a convex polygon to one side of an axis-aligned line. The crossing point of an edge is
// worked out from its endpoints in a fixed order, so the neighbour sharing that edge gets the
// very same point.
int ClipSide(const Point* in, int n, Point* out, bool yAxis, double limit, bool keepBelow) {
    auto coord = [yAxis](const Point& p) { return yAxis ? p.y : p.x; };
    auto inside = [&](const Point& p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Point& cur = in[i];
        const Point& next = in[(i + 1) % n];
        const bool ci = inside(cur), ni = inside(next);
        if (ci) out[m++] = cur;
        if (ci != ni) {
            const bool curFirst = cur.x < next.x || (cur.x == next.x && cur.y < next.y);
            const Point& a = curFirst ? cur : next;
            const Point& b = curFirst ? next : cur;
            const double t = (limit - coord(a)) / (coord(b) - coord(a));
            Point hit{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            (yAxis ? hit.y : hit.x) = limit;
            out[m++] = hit;
        }
    }
    return m;
}

std::int64_t Snap(double v) { return static_cast<std::int64_t>(std::llround(v * static_cast<double>(kSub))); }

void DrawTriangle(const Target& target, const Bounds& area, const TextureView* tex, Filter filter, const Vertex& v0,
                  const Vertex& v1, const Vertex& v2) {
    const Vertex* v[3] = {&v0, &v1, &v2};
    Point p[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y) || !std::isfinite(v[i]->u) || !std::isfinite(v[i]->v))
            return;
        p[i] = {v[i]->x, v[i]->y};
    }
    const double det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (det == 0 || !std::isfinite(det)) return;
    const double invDet = 1.0 / det;

    Shading sh;
    Source source = Source::Flat;
    if (tex && tex->rgba && tex->width > 0 && tex->height > 0) {
        sh.tex = tex;
        source = filter == Filter::Bilinear ? Source::Bilinear : Source::Nearest;
        // Bilinear samples weigh texel centres, which sit half a texel in.
        const double shift = source == Source::Bilinear ? 0.5 : 0.0;
        const double w = tex->width, h = tex->height;
        sh.u = MakePlane(p, v0.u * w - shift, v1.u * w - shift, v2.u * w - shift, invDet);
        sh.v = MakePlane(p, v0.v * h - shift, v1.v * h - shift, v2.v * h - shift, invDet);
        if (std::fabs(sh.u.dx) <= kSteadyStep && std::fabs(sh.v.dx) <= kSteadyStep) {
            sh.steady = true;
            sh.du = Fixed(sh.u.dx);
            sh.dv = Fixed(sh.v.dx);
            sh.inverseDu = Inverse(sh.du);
            sh.inverseDv = Inverse(sh.dv);
        }
    }
    Tint tint = Tint::Varying;
    auto same = [](const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    if (same(v0, v1) && same(v1, v2)) {
        sh.tint = {v0.r, v0.g, v0.b, v0.a};
        if (v0.a == 0) return;  // fully transparent: blending would change nothing
        tint = (v0.r & v0.g & v0.b & v0.a) == 255 ? Tint::None : Tint::Constant;
    } else {
        sh.r = MakePlane(p, v0.r, v1.r, v2.r, invDet);
        sh.g = MakePlane(p, v0.g, v1.g, v2.g, invDet);
        sh.b = MakePlane(p, v0.b, v1.b, v2.b, invDet);
        sh.a = MakePlane(p, v0.a, v1.a, v2.a, invDet);
    }
    auto finite = [](const Plane& pl) { return std::isfinite(pl.base) && std::isfinite(pl.dx) && std::isfinite(pl.dy); };
    // A sliver too thin for doubles gives unusable planes; it covers no pixel worth drawing.
    if (!finite(sh.u) || !finite(sh.v) || !finite(sh.r) || !finite(sh.g) || !finite(sh.b) || !finite(sh.a)) return;
    const SpanFn span = PickSpan(source, tint);

    const bool inGuard = std::all_of(p, p + 3, [](const Point& q) {
        return std::fabs(q.x) <= kGuard && std::fabs(q.y) <= kGuard;
    });
    if (inGuard) {
        Cover(target, area, {Snap(p[0].x), Snap(p[0].y), Snap(p[1].x), Snap(p[1].y), Snap(p[2].x), Snap(p[2].y)},
              span, sh);
        return;
    }
    // Far-out corners: cut the triangle to the guard band and cover the rest as a fan. The
    // attribute planes stay those of the whole triangle, so the texture lands where it would.
    Point a[8], b[8];
    int n = ClipSide(p, 3, a, false, -kGuard, false);
    n = ClipSide(a, n, b, false, kGuard, true);
    n = ClipSide(b, n, a, true, -kGuard, false);
    n = ClipSide(a, n, b, true, kGuard, true);
    for (int i = 1; i + 1 < n; ++i)
        Cover(target, area,
              {Snap(b[0].x), Snap(b[0].y), Snap(b[i].x), Snap(b[i].y), Snap(b[i + 1].x), Snap(b[i + 1].y)}, span,
              sh);
}

}  // namespace

bool SetVectorSpans(bool on) { return g_vector.exchange(on); }

AlphaExtents MeasureAlpha(const std::uint8_t* rgba, int width, int height) {
    AlphaExtents a;
    if (!rgba || width <= 0 || height <= 0) return a;
    a.rows.resize(static_cast<std::size_t>(height) * 2);
    a.x0 = width;
    a.y0 = height;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        int first = 0, last = width - 1;
        while (first < width && row[first * 4 + 3] == 0) ++first;
        while (last > first && row[last * 4 + 3] == 0) --last;
        if (first == width) last = -1;
        a.rows[static_cast<std::size_t>(y) * 2] = first;
        a.rows[static_cast<std::size_t>(y) * 2 + 1] = last;
        if (first <= last) {
            a.x0 = std::min(a.x0, first);
            a.x1 = std::max(a.x1, last);
            a.y0 = std::min(a.y0, y);
            a.y1 = y;
        }
    }
    if (a.x0 > a.x1) a.x0 = a.y0 = 0;
    return a;
}

void Clear(const Target& target, std::uint32_t argb) {
    if (!target.pixels) return;
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        std::fill(row, row + target.width, argb);
    }
}

void DrawTriangles(const Target& target, const PixelRect& clip, const TextureView* texture, Filter filter,
                   const Mesh& mesh, const Rows& rows) {
    if (!target.pixels || !mesh.vertices || !mesh.indices) return;
    if (rows.height < 1 || rows.count < 1 || rows.index < 0 || rows.index >= rows.count) return;
    const Bounds area{std::max(0, clip.x0),
                      std::max(0, clip.y0),
                      std::min(target.width, clip.x1) - 1,
                      std::min(target.height, clip.y1) - 1,
                      rows,
                      rows.part.x0,
                      rows.part.y0,
                      rows.part.x1 - 1,
                      rows.part.y1 - 1};
    if (area.x0 > area.x1 || area.y0 > area.y1) return;
    if (std::max(area.x0, area.px0) > std::min(area.x1, area.px1) || std::max(area.y0, area.py0) > std::min(area.y1, area.py1))
        return;
    // A triangle is passed over before its setup when it lies wholly outside the part drawn or
    // between this worker's stripes (a pixel to spare for the snapped positions).
    const float partX0 = static_cast<float>(std::max(area.x0, area.px0)) - 1.0f;
    const float partX1 = static_cast<float>(std::min(area.x1, area.px1)) + 2.0f;
    const int period = rows.height * rows.count;
    for (int i = 0; i + 2 < mesh.indexCount; i += 3) {
        const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= mesh.vertexCount || b >= mesh.vertexCount || c >= mesh.vertexCount)
            continue;
        const Vertex &va = mesh.vertices[a], &vb = mesh.vertices[b], &vc = mesh.vertices[c];
        const float minX = std::min({va.x, vb.x, vc.x}), maxX = std::max({va.x, vb.x, vc.x});
        if (maxX < partX0 || minX > partX1) continue;  // false for NaN: those go on to be dropped
        const float minY = std::min({va.y, vb.y, vc.y}), maxY = std::max({va.y, vb.y, vc.y});
        if (minY >= -1.0e6f && maxY <= 1.0e6f) {
            const int y0 = std::max({area.y0, area.py0, static_cast<int>(minY) - 2});
            const int y1 = std::min({area.y1, area.py1, static_cast<int>(maxY) + 2});
            if (y0 > y1) continue;
            if (rows.count > 1) {
                int start = y0 - y0 % period + rows.index * rows.height;
                if (start + rows.height <= y0) start += period;
                if (start > y1) continue;
            }
        }
        DrawTriangle(target, area, texture, filter, va, vb, vc);
    }
}

}  // namespace engine::raster
