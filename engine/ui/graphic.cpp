/*
 * Turns a graphic's rectangle into textured triangles in local space and tests points against that
 * rectangle. An image first shrinks the rectangle to the sprite's aspect if asked, then finds the
 * sprite's uv window, then cuts both by the fill amount. The mesh is written only after those
 * steps, so when an image returns false the mesh is as it was.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine {

// Appends to what the mesh already holds. Local y runs up but v runs down, so the bottom corners
// take uvMax.y.
void UiMesh::AddQuad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, Color c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{r.x, r.y}, {uvMin.x, uvMax.y}, c});
    vertices.push_back({{r.x + r.width, r.y}, {uvMax.x, uvMax.y}, c});
    vertices.push_back({{r.x + r.width, r.y + r.height}, {uvMax.x, uvMin.y}, c});
    vertices.push_back({{r.x, r.y + r.height}, {uvMin.x, uvMin.y}, c});
    // Offset by the vertex count at entry: with 4 vertices present, this quad's indices are 4, 5,
    // 6, 6, 7, 4.
    for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
}

// Uses the full rectangle, so for an image the bands left by preserveAspect and the unfilled part
// of a bar still count as hits.
bool Graphic::HitTest(Vec2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(local);
}

UiRect Image::drawnRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    UiRect r = rt->rect();
    if (preserveAspect && sprite && sprite->rect.w > 0 && sprite->rect.h > 0 && r.width > 0 && r.height > 0) {
        const float spriteAspect = static_cast<float>(sprite->rect.w) / static_cast<float>(sprite->rect.h);
        const Vec2 pivot = rt->pivot();
        // The box is wider than the sprite, so height stays and width shrinks. A 200 x 100 box
        // with a square sprite becomes 100 wide; pivot x 0.5 moves its left edge right by 50.
        if (r.width / r.height > spriteAspect) {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    return r;
}

bool Image::BuildMesh(UiMesh& out) const {
    UiRect r = drawnRect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    const Texture* tex = nullptr;
    if (sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0) {
        tex = sprite->texture.get();
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        // The sprite's rectangle is in texture pixels: x 64 and width 64 in a texture 256 wide
        // give u from 0.25 to 0.5.
        uvMin = {static_cast<float>(sprite->rect.x) / tw, static_cast<float>(sprite->rect.y) / th};
        uvMax = {static_cast<float>(sprite->rect.x + sprite->rect.w) / tw, static_cast<float>(sprite->rect.y + sprite->rect.h) / th};
    }
    if (type == Type::Filled) {
        const float f = Clamp01(fillAmount);
        if (f <= 0) return false;
        if (fillMethod == FillMethod::Horizontal) {
            // The uv window is cut by the same fraction as the rectangle, so the picture is
            // revealed rather than squeezed.
            const float du = (uvMax.x - uvMin.x) * f;
            if (fillOrigin == 0) {
                uvMax.x = uvMin.x + du;
            } else {
                // Needs the full width, so it comes before the width is scaled: 200 wide at 0.25
                // moves the left edge by 150 and leaves 50.
                r.x += r.width * (1 - f);
                uvMin.x = uvMax.x - du;
            }
            r.width *= f;
        } else {
            // v runs down the texture: the bottom of the picture is uvMax.y.
            const float dv = (uvMax.y - uvMin.y) * f;
            if (fillOrigin == 0) {
                uvMin.y = uvMax.y - dv;
            } else {
                r.y += r.height * (1 - f);
                uvMax.y = uvMin.y + dv;
            }
            r.height *= f;
        }
    }
    out.texture = tex;
    out.AddQuad(r, uvMin, uvMax, color);
    return true;
}

}  // namespace engine
