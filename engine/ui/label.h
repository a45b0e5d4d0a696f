#pragma once
// Label: a line or block of text inside its rectangle, drawn with the game's font.
// fontSize is in reference-canvas units; the text is rasterised at the size the screen shows it
// (fontSize times the canvas scale), so it stays crisp on every window. The text is rendered
// white and tinted by `color`, so colour tweens do not fill the text cache.
#include <memory>
#include <string>

#include "engine/render/text.h"
#include "engine/ui/graphic.h"

namespace engine {

class Label : public Graphic {
public:
    enum class VerticalAlign { Top, Middle, Bottom };

    std::string text;
    float fontSize = 48;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    // Wrap at word breaks to the rectangle's width.
    bool wrap = false;

    Label() { color = {0, 0, 0, 1}; }

    bool BuildMesh(UiMesh& out) const override;
    // The text's size in canvas units as it would be drawn now.
    Vec2 preferredSize() const;

private:
    TextStyle Style(float scale) const;
    float Scale() const;
    // Keeps the texture alive for as long as the frame's draw list points at it.
    mutable std::shared_ptr<const RenderedText> rendered_;
};

}  // namespace engine
