#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DrawList::Clear() {
    items_.clear();
    next_ = 0;
}

void DrawList::Submit(DrawItem item) {
    item.sequence = next_++;
    // A NaN depth would break the ordering the sort relies on.
    if (std::isnan(item.depth)) item.depth = 0;
    items_.push_back(std::move(item));
}

void DrawList::SubmitQuad(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                          const std::array<Vec2, 4>& corners, Vec2 uvMin, Vec2 uvMax, Color color,
                          std::optional<ClipRect> clip) {
    DrawItem item;
    item.space = space;
    item.sortingLayer = layer;
    item.sortingOrder = order;
    item.depth = depth;
    item.texture = texture;
    item.vertices = {
        DrawVertex{corners[0], {uvMin.x, uvMax.y}, color},  // bottom-left
        DrawVertex{corners[1], {uvMax.x, uvMax.y}, color},  // bottom-right
        DrawVertex{corners[2], {uvMax.x, uvMin.y}, color},  // top-right
        DrawVertex{corners[3], {uvMin.x, uvMin.y}, color},  // top-left
    };
    item.indices = {0, 1, 2, 2, 3, 0};
    item.clip = clip;
    Submit(std::move(item));
}

void DrawList::Sort() {
    // The sequence makes every key unique, so a plain sort is as stable as it needs to be.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

}  // namespace engine
