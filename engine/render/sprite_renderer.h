#pragma once
// Draws a sprite at its object's full world matrix: the sprite's pivot sits at the object's
// origin, one world unit is pixelsPerUnit texture pixels, then position, rotation, scale (and
// flips) apply as one matrix, so a sprite under rotated and scaled parents lands where its
// world matrix says.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace engine {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    // Inside or on the edge in x and y. Depth is ignored: the world is flat, and a touch
    // turned into a world point carries the camera's depth rather than the sprite's.
    bool Contains(Vec3 p) const;
};

class SpriteRenderer : public Component, public Drawable {
public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    // Mirror the sprite about its pivot.
    bool flipX = false, flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Multiplies `color` where the sprite is drawn; `color` itself stays as its owner set it.
    Color shade{1, 1, 1, 1};
    // The sprite drawn bent instead of straight: with two or more world points here, the art's
    // pivot column runs along them from the art's bottom edge (the first point) to its top edge
    // (the last), the texture's v spread by distance along the line, and the art's world width
    // laid across the line at every point. bounds() and WorldCorners stay those of the straight
    // sprite. Empty: drawn straight.
    std::vector<Vec2> spine;

    ~SpriteRenderer() override;

    // Axis-aligned world box around the drawn sprite (empty at the origin when there is none).
    Bounds bounds() const;
    // The four world corners of the drawn sprite: bottom-left, bottom-right, top-right,
    // top-left of the unflipped art. False when there is no sprite.
    bool WorldCorners(std::array<Vec3, 4>& out) const;
    void Submit(DrawList& list) override;

protected:
    void OnEnable() override;
    void SubmitBent(DrawList& list, const Texture& tex, Vec2 uvMin, Vec2 uvMax, const Mat4& m, float depth,
                    Color tint);
    void OnDisable() override;

private:
    std::vector<StripPoint> bentPoints_;  // kept between frames so a steady frame allocates nothing
};

}  // namespace engine
