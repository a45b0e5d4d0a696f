/*
 * Collects a frame's geometry and puts it in drawing order, recycling item storage between frames.
 * Adding takes an item from the spares when there is one; Clear and DropLast give items back with
 * their buffers. Quads and strips go through Begin and Add, while Submit stores an item the caller
 * built, and both paths number items from the same counters. SetSource must come before the items
 * it is to label, and Sort after the last of them.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

void DrawList::Clear() {
    for (DrawItem& item : items_) spare_.push_back(std::move(item));
    items_.clear();
    next_ = 0;
    SetSource(nullptr);
}

void DrawList::SetSource(const void* drawable) {
    // Addresses leave their low 16 bits free once shifted up: room for the item's count.
    source_ = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(drawable)) << 16;
    sourceCount_ = 0;
}

std::uint64_t DrawList::NextSource() {
    if (source_ == 0) return 0;
    // The mask keeps the count out of the address bits, so it starts again from 0 after 65536
    // items.
    return source_ | (sourceCount_++ & 0xFFFFu);
}

void DrawList::Submit(DrawItem item) {
    item.sequence = next_++;
    item.source = NextSource();
    items_.push_back(std::move(item));
}

// The reference holds only until the next item is added or the list is sorted or cleared, since
// the vector may reallocate or reorder.
DrawItem& DrawList::Add() {
    DrawItem item;
    if (!spare_.empty()) {
        item = std::move(spare_.back());
        spare_.pop_back();
        // A spare still carries its old values, so any field not set again further down has to be
        // reset here.
        item.vertices.clear();
        item.indices.clear();
        item.space = DrawSpace::World;
        item.sortingLayer = item.sortingOrder = 0;
        item.depth = 0;
        item.texture = nullptr;
        item.clip.reset();
    }
    item.sequence = next_++;
    item.source = NextSource();
    items_.push_back(std::move(item));
    return items_.back();
}

// Call it before Sort or another SetSource: it takes the item at the back and rolls both counters
// back, so the next item gets the same sequence and source as if this one had never been added.
void DrawList::DropLast() {
    if (items_.empty()) return;
    spare_.push_back(std::move(items_.back()));
    items_.pop_back();
    --next_;
    if (source_ != 0 && sourceCount_ > 0) --sourceCount_;
}

DrawItem& DrawList::Begin(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                          std::optional<ClipRect> clip) {
    DrawItem& item = Add();
    item.space = space;
    item.sortingLayer = layer;
    item.sortingOrder = order;
    item.depth = depth;
    item.texture = texture;
    item.clip = clip;
    return item;
}

void DrawList::SubmitQuad(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                          const std::array<Vec2, 4>& corners, Vec2 uvMin, Vec2 uvMax, Color color,
                          std::optional<ClipRect> clip) {
    DrawItem& item = Begin(space, layer, order, depth, texture, clip);
    item.vertices.push_back(DrawVertex{corners[0], {uvMin.x, uvMax.y}, color});  // bottom-left
    item.vertices.push_back(DrawVertex{corners[1], {uvMax.x, uvMax.y}, color});  // bottom-right
    item.vertices.push_back(DrawVertex{corners[2], {uvMax.x, uvMin.y}, color});  // top-right
    item.vertices.push_back(DrawVertex{corners[3], {uvMin.x, uvMin.y}, color});  // top-left
    for (int i : {0, 1, 2, 2, 3, 0}) item.indices.push_back(i);
}

void DrawList::SubmitStrip(DrawSpace space, int layer, int order, float depth, const Texture* texture,
                           const StripPoint* points, int count, float uMin, float uMax, Color color,
                           std::optional<ClipRect> clip) {
    // Checked before Begin, so a refused strip leaves no empty item behind.
    if (!points || count < 2) return;
    DrawItem& item = Begin(space, layer, order, depth, texture, clip);
    item.vertices.reserve(static_cast<std::size_t>(count) * 2);
    item.indices.reserve(static_cast<std::size_t>(count - 1) * 6);
    for (int i = 0; i < count; ++i) {
        const StripPoint& p = points[i];
        item.vertices.push_back(DrawVertex{p.left, {uMin, p.v}, color});
        item.vertices.push_back(DrawVertex{p.right, {uMax, p.v}, color});
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Point i owns vertices 2i and 2i + 1. With three points, i = 1 gives the indices 2, 3, 5,
        // 5, 4, 2.
        const int l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        for (int k : {l0, r0, r1, r1, l1, l0}) item.indices.push_back(k);
    }
}

void DrawList::Sort() {
    // A NaN depth would break the ordering the sort relies on.
    for (DrawItem& item : items_)
        if (std::isnan(item.depth)) item.depth = 0;
    // The sequence makes every key unique, so a plain sort is as stable as it needs to be.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

}  // namespace engine
