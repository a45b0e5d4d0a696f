#pragma once
// Text: UTF-8 strings drawn into textures, at a pixel size and a colour, with the game's font
// (Andika, regular and bold, from the asset folder's fonts/) for Latin letters and one font per
// other script the catalogues use (Arabic, Devanagari, Japanese and Chinese forms of Han), each
// character in the first of them that has it. Text is shaped (joined Arabic letters, Devanagari
// clusters); a block whose first letter reads right to left is laid out right to left, and
// numbers and Latin words inside it keep their own order. Lines wrap at spaces and between CJK
// characters. Rendered texts are cached by
// text, size, colour, weight, alignment and wrap width; the cache holds a bounded number of
// them and drops the least recently used first. The UI's Label draws through this.
//
//   auto t = Text::Render("Hello", {.pixelSize = 48, .color = {1, 0, 0, 1}});
//   if (t->texture) list.SubmitQuad(DrawSpace::Screen, ..., t->texture.get(), ...);
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int pixelSize = 32;  // the font's em size in pixels, 1..512
    Color color{0, 0, 0, 1};
    bool bold = false;
    // Alignment of the lines of a block inside its widest line (one line needs none).
    TextAlign align = TextAlign::Left;
    // Wrap at word breaks to this many pixels; 0 breaks only at '\n'.
    int wrapWidth = 0;
};

struct RenderedText {
    std::shared_ptr<Texture> texture;  // null for an empty text or when the font is missing
    int width = 0, height = 0;         // pixels; an empty text is one line high and 0 wide
};

class Text {
public:
    // Never null; an empty result (no texture, 0 x 0) when the font cannot be opened.
    static std::shared_ptr<const RenderedText> Render(const std::string& utf8, const TextStyle& style);
    // The size Render would give, in pixels.
    static Vec2 Measure(const std::string& utf8, const TextStyle& style);
    // Whether a text's first letter reads right to left (and so its lines do).
    static bool ReadsRightToLeft(const std::string& utf8);
    // The characters of a text that the font chosen for them does not have (drawn as boxes).
    static std::u32string MissingGlyphs(const std::string& utf8, const TextStyle& style);
    // Distance between the baselines of two lines.
    static int LineHeight(int pixelSize, bool bold = false);

    static void SetCacheCapacity(std::size_t entries);
    static std::size_t cacheCapacity();
    static std::size_t cacheSize();
    static void ClearCache();
    // Closes the fonts and clears the cache; the next Render opens them again.
    static void Shutdown();
};

}  // namespace engine
