/*
 * Draws a label as one textured quad. The shown string is resolved first, then styled, measured
 * and rendered in screen pixels, and the results are divided by the canvas scale to return to
 * canvas units. Drawing and size queries share the same style step, so a reported size includes
 * any shrinking. Const methods refill mutable caches, each guarded by the inputs it was computed
 * from.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/catalogue.h"
#include "engine/ui/canvas.h"

namespace engine {

// Falls back to 1 without a rectangle or root canvas, so one canvas unit then counts as one pixel.
float Label::Scale() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->rootCanvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

const std::string& Label::shownText() const {
    if (textKey.empty()) return text;
    // The revision is checked too, because the same key can yield different text once the
    // catalogue changes.
    if (resolvedKey_ != textKey || resolvedRevision_ != Catalogue::revision()) {
        resolved_ = Catalogue::Get(textKey);
        resolvedKey_ = textKey;
        resolvedRevision_ = Catalogue::revision();
    }
    return resolved_;
}

TextStyle Label::Style(float scale) const {
    TextStyle s;
    // For example, fontSize 48 at scale 0.5 gives 24 pixels.
    s.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
    s.color = {1, 1, 1, 1};
    s.bold = bold;
    s.align = align;
    const RectTransform* rt = rectTransform();
    if (wrap && rt) s.wrapWidth = std::max(1, static_cast<int>(std::floor(rt->rect().width * scale)));
    if (!shrinkToFit || !rt) return s;
    const std::string& shown = shownText();
    const int boxW = static_cast<int>(std::floor(rt->rect().width * scale + 0.5f));
    const int boxH = static_cast<int>(std::floor(rt->rect().height * scale + 0.5f));
    // fitFrom_ starts at 0 while pixelSize is at least 1, so the first call cannot match the empty
    // cache.
    if (fitText_ == shown && fitFrom_ == s.pixelSize && fitWrap_ == s.wrapWidth && fitBoxW_ == boxW &&
        fitBoxH_ == boxH && fitBold_ == bold && fitRevision_ == Catalogue::revision()) {
        s.pixelSize = fitSize_;
        return s;
    }
    // A single line need only be as wide as its box (its height is the font's spacing, not
    // ink); a block of lines must also be no taller.
    const auto fits = [&](int px) {
        TextStyle t = s;
        t.pixelSize = px;
        const Vec2 size = Text::Measure(shown, t);
        // With a line height of 40, a measured height of 60 still counts as one line, while 80 is
        // a block.
        const bool block = size.y > 1.5f * static_cast<float>(Text::LineHeight(px, bold));
        return size.x <= static_cast<float>(boxW) && (!block || size.y <= static_cast<float>(boxH));
    };
    int best = s.pixelSize;
    if (!shown.empty() && boxW > 0 && !fits(best)) {
        // The largest size that fits, found by halving; at worst the smallest size.
        int lo = 1, hi = best - 1;
        best = 1;
        // Sizes above hi have failed and best is the largest that passed. Starting from 48 with 30
        // fitting, it tries 24, 36, 30, 33, 31 and keeps 30.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) best = mid, lo = mid + 1;
            else hi = mid - 1;
        }
    }
    fitText_ = shown;
    // Must be stored before pixelSize is overwritten below, since later calls compare their
    // unshrunk size with it.
    fitFrom_ = s.pixelSize;
    fitWrap_ = s.wrapWidth;
    fitBoxW_ = boxW;
    fitBoxH_ = boxH;
    fitBold_ = bold;
    fitRevision_ = Catalogue::revision();
    fitSize_ = best;
    s.pixelSize = best;
    return s;
}

float Label::drawnFontSize() const {
    const float scale = Scale();
    return static_cast<float>(Style(scale).pixelSize) / scale;
}

Vec2 Label::preferredSize() const {
    const float scale = Scale();
    return Text::Measure(shownText(), Style(scale)) / scale;
}

bool Label::BuildMesh(UiMesh& out) const {
    const RectTransform* rt = rectTransform();
    const std::string& shown = shownText();
    if (!rt || shown.empty()) return false;
    const float scale = Scale();
    rendered_ = Text::Render(shown, Style(scale));
    if (!rendered_ || !rendered_->texture || rendered_->width <= 0 || rendered_->height <= 0) return false;
    const UiRect box = rt->rect();
    const float w = static_cast<float>(rendered_->width) / scale, h = static_cast<float>(rendered_->height) / scale;
    // Right-to-left text set flush left sits at the right edge, where it starts reading.
    if (rtlText_ != shown) {
        rtlText_ = shown;
        rtl_ = Text::ReadsRightToLeft(shown);
    }
    TextAlign side = align;
    if (side == TextAlign::Left && rtl_) side = TextAlign::Right;
    float x = box.x;
    if (side == TextAlign::Center) x += (box.width - w) * 0.5f;
    if (side == TextAlign::Right) x += box.width - w;
    // y points up from the bottom edge, so Bottom needs no offset. A text 40 high in a box of 100
    // rises 30 for Middle and 60 for Top.
    float y = box.y;
    if (verticalAlign == VerticalAlign::Middle) y += (box.height - h) * 0.5f;
    if (verticalAlign == VerticalAlign::Top) y += box.height - h;
    out.texture = rendered_->texture.get();
    out.AddQuad({x, y, w, h}, {0, 0}, {1, 1}, color);
    return true;
}

}  // namespace engine
