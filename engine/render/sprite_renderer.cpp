/*
 * Turns a sprite and its object's world matrix into one textured quad for the draw list.
 * WorldCorners does the geometry; bounds wraps a box around its result and Submit pairs the same
 * corners with texture coordinates, so both agree on where the sprite lies. Enabling adds the
 * object to the renderer's drawables, and disabling or destruction takes it out.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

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
    if (!sprite || !sprite->texture || color.w <= 0.0f) return;
    std::array<Vec3, 4> c;
    if (!WorldCorners(c)) return;
    const Texture& tex = *sprite->texture;
    // At least 1, so a texture of zero size cannot cause a division by zero.
    const float tw = static_cast<float>(std::max(1, tex.width())), th = static_cast<float>(std::max(1, tex.height()));
    const RectI& r = sprite->rect;
    // A rect at x 64, 32 wide, in a 128-pixel texture gives u from 0.5 to 0.75.
    const Vec2 uvMin(static_cast<float>(r.x) / tw, static_cast<float>(r.y) / th);
    const Vec2 uvMax(static_cast<float>(r.x + r.w) / tw, static_cast<float>(r.y + r.h) / th);
    const float depth = transform().localToWorldMatrix()[3].z;
    list.SubmitQuad(DrawSpace::World, sortingLayer, sortingOrder, depth, &tex,
                    {Vec2(c[0]), Vec2(c[1]), Vec2(c[2]), Vec2(c[3])}, uvMin, uvMax, color);
}

}  // namespace engine
