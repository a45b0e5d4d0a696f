/*
 * Rasterises text at its on-screen pixel size, then divides the result by the canvas scale to get
 * a quad in local units, aligned inside the rectangle. Measuring and drawing share one scale and
 * style, so both use the same font size and wrap width.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

float Label::Scale() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->rootCanvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

TextStyle Label::Style(float scale) const {
    TextStyle s;
    // Whole pixels, held to 1 to 512: fontSize 48 at scale 0.5 gives 24.
    s.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
    s.color = {1, 1, 1, 1};
    s.bold = bold;
    s.align = align;
    if (wrap) {
        // The wrap width is in raster pixels like the font size, and stays at least 1 when the
        // rectangle has collapsed.
        if (const RectTransform* rt = rectTransform())
            s.wrapWidth = std::max(1, static_cast<int>(std::floor(rt->rect().width * scale)));
    }
    return s;
}

Vec2 Label::preferredSize() const {
    const float scale = Scale();
    return Text::Measure(text, Style(scale)) / scale;
}

bool Label::BuildMesh(UiMesh& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return false;
    const float scale = Scale();
    rendered_ = Text::Render(text, Style(scale));
    if (!rendered_ || !rendered_->texture || rendered_->width <= 0 || rendered_->height <= 0) return false;
    const UiRect box = rt->rect();
    const float w = static_cast<float>(rendered_->width) / scale, h = static_cast<float>(rendered_->height) / scale;
    float x = box.x;
    // Text wider than the box makes this shift negative, so it overhangs both sides equally. Left
    // and Bottom need no shift because the box starts at its bottom-left corner.
    if (align == TextAlign::Center) x += (box.width - w) * 0.5f;
    if (align == TextAlign::Right) x += box.width - w;
    float y = box.y;
    if (verticalAlign == VerticalAlign::Middle) y += (box.height - h) * 0.5f;
    if (verticalAlign == VerticalAlign::Top) y += box.height - h;
    out.texture = rendered_->texture.get();
    out.AddQuad({x, y, w, h}, {0, 0}, {1, 1}, color);
    return true;
}

}  // namespace engine
