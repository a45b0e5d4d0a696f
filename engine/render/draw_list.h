#pragma once
// The one sorted draw list of a frame. Everything visible (sprites, particles, UI graphics,
// text) submits items during the render step; the renderer sorts them by sorting layer, then
// sorting order, then depth (farther first), then submission order, and draws each item as
// textured triangles.
//
// World items have vertex positions in world units and are seen through the main camera.
// Screen items (the user interface) have positions in screen pixels with the origin at the
// top-left and are drawn over the world unless their layer says otherwise.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct DrawVertex {
    Vec2 position;  // world units (world items) or pixels from the top-left (screen items)
    Vec2 uv;        // 0..1 across the texture
    Color color{1, 1, 1, 1};
};

enum class DrawSpace { World, Screen };

// One cross-section of a strip (DrawList::SubmitStrip).
struct StripPoint {
    Vec2 left, right;
    float v = 0;
};

struct ClipRect {
    float x, y, w, h;  // screen pixels, top-left origin
};

struct DrawItem {
    DrawSpace space = DrawSpace::World;
    int sortingLayer = 0;  // screen items use kUiLayerBase + canvas order
    int sortingOrder = 0;
    float depth = 0;       // larger is farther; drawn first
    const Texture* texture = nullptr;  // null: flat colour
    // Triangles: a quad is 4 vertices with indices {0,1,2, 2,3,0}.
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::optional<ClipRect> clip;
    std::uint64_t sequence = 0;  // set by Submit
    // Which drawable submitted the item and its place among that drawable's items (0 when not
    // known), set by the list: what pairs it with the same item of the frame before.
    std::uint64_t source = 0;
};

inline constexpr int kUiLayerBase = 1000;

class DrawList {
public:
    // Empties the list; the items' vertex and index storage is kept for the next frame.
    void Clear();
    void Submit(DrawItem item);
    // A new item at the end of the list, filled in by the caller: its vectors are empty but
    // keep the storage of an earlier frame's item, so a steady frame allocates nothing.
    DrawItem& Add();
    // Takes back the last item added (one that turned out to draw nothing).
    void DropLast();
    // Convenience: a textured quad from four corners (bottom-left, bottom-right, top-right,
    // top-left) with uv rectangle [u0,u1] x [v0,v1] (v0 at the top of the texture).
    void SubmitQuad(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                    const std::array<Vec2, 4>& corners, Vec2 uvMin, Vec2 uvMax, Color color,
                    std::optional<ClipRect> clip = std::nullopt);
    // A textured strip: a band of quads along a line of points, each point giving the band's
    // two edges there (left and right) and the texture's v at it; u runs from uMin at the left
    // edge to uMax at the right. Two points make one quad, n points n - 1 quads, drawn as the
    // triangles (left i, right i, right i+1) and (right i+1, left i+1, left i). Fewer than two
    // points draw nothing.
    void SubmitStrip(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                     const StripPoint* points, int count, float uMin, float uMax, Color color,
                     std::optional<ClipRect> clip = std::nullopt);
    // Items added from here on come from `drawable` (null: not known), counted from 0.
    void SetSource(const void* drawable);
    // Sorts into drawing order (stable by sequence).
    void Sort();
    const std::vector<DrawItem>& items() const { return items_; }

private:
    // A new item with its place in the order, texture and clip set, to be filled in.
    DrawItem& Begin(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                    std::optional<ClipRect> clip);

    std::vector<DrawItem> items_;
    std::vector<DrawItem> spare_;  // cleared items whose storage is reused by Add
    std::uint64_t next_ = 0;
    std::uint64_t source_ = 0;  // the drawable's part of the items' source
    std::uint32_t sourceCount_ = 0;
    std::uint64_t NextSource();
};

// Anything that draws: sprite renderers, particle emitters, UI graphics. Registered with the
// renderer while enabled; Submit is called once per rendered frame.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Submit(DrawList& list) = 0;
};

}  // namespace engine
