#pragma once
// Label: a line or block of text inside its rectangle, drawn with the game's fonts.
// fontSize is in reference-canvas units; the text is rasterised at the size the screen shows it
// (fontSize times the canvas scale), so it stays crisp on every window. The text is rendered
// white and tinted by `color`, so colour tweens do not fill the text cache.
//
// A label with a `textKey` shows that key's text from the catalogue in the language shown now,
// and follows a change of language. Text that would not fit its rectangle (wider than it, or a
// block of lines taller than it) is drawn at the largest size that fits, so that a longer
// translation shrinks rather than spilling out of its box.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/text.h"
#include "engine/ui/graphic.h"

namespace engine {

class Label : public Graphic {
public:
    enum class VerticalAlign { Top, Middle, Bottom };

    std::string text;
    std::string textKey;
    float fontSize = 48;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    // Wrap at word breaks to the rectangle's width.
    bool wrap = false;
    bool shrinkToFit = true;

    Label() { color = {0, 0, 0, 1}; }

    bool BuildMesh(UiMesh& out) const override;
    // The text drawn: the catalogue's for textKey, else text.
    const std::string& shownText() const;
    // The text's size in canvas units as it would be drawn now.
    Vec2 preferredSize() const;
    // The font size (canvas units) the text is drawn at after shrinking to fit.
    float drawnFontSize() const;

private:
    TextStyle Style(float scale) const;
    float Scale() const;
    // Keeps the texture alive for as long as the frame's draw list points at it.
    mutable std::shared_ptr<const RenderedText> rendered_;
    mutable std::string resolved_;
    mutable std::string resolvedKey_;
    mutable std::uint64_t resolvedRevision_ = 0;
    // The last fit worked out, kept while its inputs stay the same.
    mutable std::string fitText_;
    mutable int fitFrom_ = 0, fitWrap_ = -1, fitBoxW_ = -1, fitBoxH_ = -1, fitSize_ = 0;
    mutable bool fitBold_ = false;
    mutable std::uint64_t fitRevision_ = 0;
    mutable std::string rtlText_;
    mutable bool rtl_ = false;
};

}  // namespace engine
