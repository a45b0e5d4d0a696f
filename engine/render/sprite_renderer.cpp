#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_resources.h"

namespace engine {
namespace {
// Whoever draws sprites can load them by path without further set-up.
const bool kSpriteLoaderRegistered = (RegisterSpriteLoader(), true);
}  // namespace

bool Bounds::Contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Keeps the renderer from holding a pointer to a destroyed object.
SpriteRenderer::~SpriteRenderer() { Renderer::RemoveDrawable(this); }

void SpriteRenderer::OnEnable() { Renderer::AddDrawable(this); }
void SpriteRenderer::OnDisable() { Renderer::RemoveDrawable(this); }

bool SpriteRenderer::WorldCorners(std::array<Vec3, 4>& out) const {
    if (!sprite) return false;
    const Vec2 size = sprite->size();
    // A 2 x 1 sprite with pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 1.
    const float left = -sprite->pivot.x * size.x, bottom = -sprite->pivot.y * size.y;
    const float right = left + size.x, top = bottom + size.y;
    // Flips mirror the geometry about the pivot, the object's origin; the texture coordinates
    // stay with their corners.
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    const Mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        const Vec4 w = m * Vec4(local[i].x * fx, local[i].y * fy, 0.0f, 1.0f);
        out[static_cast<std::size_t>(i)] = Vec3(w.x, w.y, w.z);
    }
    return true;
}

Bounds SpriteRenderer::bounds() const {
    std::array<Vec3, 4> c;
    if (!WorldCorners(c)) return Bounds{};
    Vec3 lo = c[0], hi = c[0];
    // A rotated sprite gets a box larger than itself, since the box stays axis-aligned.
    for (const Vec3& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SpriteRenderer::Submit(DrawList& list) {
    if (!sprite || !sprite->texture || color.w * shade.w <= 0.0f) return;
    std::array<Vec3, 4> c;
    if (!WorldCorners(c)) return;
    const Texture& tex = *sprite->texture;
    const float tw = static_cast<float>(std::max(1, tex.width())), th = static_cast<float>(std::max(1, tex.height()));
    const RectI& r = sprite->rect;
    const Vec2 uvMin(static_cast<float>(r.x) / tw, static_cast<float>(r.y) / th);
    const Vec2 uvMax(static_cast<float>(r.x + r.w) / tw, static_cast<float>(r.y + r.h) / th);
    const Mat4& m = transform().localToWorldMatrix();
    const float depth = m[3].z;
    const Color tint = color * shade;
    if (spine.size() >= 2) {
        SubmitBent(list, tex, uvMin, uvMax, m, depth, tint);
        return;
    }
    list.SubmitQuad(DrawSpace::World, sortingLayer, sortingOrder, depth, &tex,
                    {Vec2(c[0]), Vec2(c[1]), Vec2(c[2]), Vec2(c[3])}, uvMin, uvMax, tint);
}

void SpriteRenderer::SubmitBent(DrawList& list, const Texture& tex, Vec2 uvMin, Vec2 uvMax, const Mat4& m,
                                float depth, Color tint) {
    const std::size_t n = spine.size();
    float total = 0;
    for (std::size_t i = 1; i < n; ++i) total += glm::length(spine[i] - spine[i - 1]);
    if (!(total > 0.0f) || !std::isfinite(total)) return;
    // The art's width in world units across the line, split at the pivot column; a mirroring
    // world matrix (or flipX) takes the texture's left edge to the other side.
    const Vec2 xAxis(m[0].x, m[0].y), yAxis(m[1].x, m[1].y);
    const float width = sprite->size().x * glm::length(xAxis);
    const float leftPart = sprite->pivot.x * width, rightPart = width - leftPart;
    const bool mirrored = (xAxis.x * yAxis.y - xAxis.y * yAxis.x < 0.0f) != flipX;
    const float uLeft = mirrored ? uvMax.x : uvMin.x, uRight = mirrored ? uvMin.x : uvMax.x;
    const float vBottom = flipY ? uvMin.y : uvMax.y, vTop = flipY ? uvMax.y : uvMin.y;
    bentPoints_.resize(n);
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) along += glm::length(spine[i] - spine[i - 1]);
        // The line's direction here: between the neighbours, so the band turns smoothly.
        const Vec2 t = spine[std::min(i + 1, n - 1)] - spine[i > 0 ? i - 1 : 0];
        const float tl = glm::length(t);
        const Vec2 side = tl > 0.0f ? Vec2(t.y, -t.x) / tl : Vec2(1, 0);  // to the right of the line
        StripPoint& p = bentPoints_[i];
        p.left = spine[i] - side * (mirrored ? rightPart : leftPart);
        p.right = spine[i] + side * (mirrored ? leftPart : rightPart);
        // The share of the way along, in steps of 1/4096: the same line moved or turned gives
        // the same texture coordinates whatever the rounding of its lengths, so the frame's
        // change detection sees only the vertices move.
        const float share = std::round(along / total * 4096.0f) / 4096.0f;
        p.v = vBottom + (vTop - vBottom) * share;
    }
    list.SubmitStrip(DrawSpace::World, sortingLayer, sortingOrder, depth, &tex, bentPoints_.data(),
                     static_cast<int>(n), uLeft, uRight, tint);
}

}  // namespace engine
