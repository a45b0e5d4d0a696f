/*
 * Renders strings to textures and checks their colour, size, wrapping, alignment and caching.
 * Text::Render returns a shared result that holds a texture with its width and height, and
 * Text::Measure gives the same size without handing one out. Equal text and style return the same
 * object while it remains in a cache that all callers share, so tests compare pointers and the
 * fixture resets the cache afterwards. One test draws a result through the renderer by way of a
 * small drawable; the others read sizes and texture pixels directly.
 */
#include "engine/render/text.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::testing {
namespace {

// Draws one rendered text at a screen position, as a label would.
class TextQuad : public Drawable {
public:
    // Shared ownership keeps the texture alive while the draw list is given only a raw pointer to
    // it, even if the cache drops the entry.
    std::shared_ptr<const RenderedText> text;
    Vec2 topLeft{0, 0};
    void Submit(DrawList& list) override {
        // Empty text has a size but no texture, so there is nothing to submit.
        if (!text || !text->texture) return;
        const float w = static_cast<float>(text->width), hh = static_cast<float>(text->height);
        const Vec2 p = topLeft;
        // The corners run bottom left, bottom right, top right, top left, in screen pixels with y
        // pointing down. The white tint leaves the colour as it was rendered.
        list.SubmitQuad(DrawSpace::Screen, kUiLayerBase, 0, 0, text->texture.get(),
                        {Vec2(p.x, p.y + hh), Vec2(p.x + w, p.y + hh), Vec2(p.x + w, p.y), p}, {0, 0}, {1, 1},
                        {1, 1, 1, 1});
    }
};

class TextTest : public RenderTest {
protected:
    // The cache outlives a test, and one test shrinks it to 3 entries, so both its capacity and
    // its contents are reset.
    void TearDown() override {
        Text::SetCacheCapacity(256);
        Text::ClearCache();
    }
};

TEST_F(TextTest, LabelDrawsPixelsOfItsColourInsideItsBox) {
    TextQuad quad;
    quad.text = Text::Render("Hello", TextStyle{.pixelSize = 64, .color = {1, 0, 0, 1}});
    ASSERT_TRUE(quad.text->texture);
    quad.topLeft = {40, 100};
    Renderer::AddDrawable(&quad);
    h.Step();
    // The renderer holds a pointer to this local object, so it must be taken out before the test
    // returns.
    Renderer::RemoveDrawable(&quad);
    const int w = quad.text->width, hh = quad.text->height;
    EXPECT_GT(w, 64);
    EXPECT_GT(hh, 40);
    int inside = 0, outside = 0;
    const RgbImage frame = r.Frame();
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                   static_cast<std::size_t>(x)) * 3;
            const Rgb c{frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]};
            if (c == kBlack) continue;
            // The right and bottom limits are exclusive: a box of width w from x = 40 ends at
            // pixel 40 + w - 1.
            const bool in = x >= 40 && x < 40 + w && y >= 100 && y < 100 + hh;
            (in ? inside : outside)++;
            // Only bright pixels are tested for hue; the dark ones at the edges of the strokes are
            // mixed with the background.
            if (in && c.r > 200) {
                EXPECT_LT(c.g + c.b, 10) << "not a shade of red at " << x << "," << y;
            }
        }
    EXPECT_GT(inside, 300);  // the strokes of five letters
    EXPECT_EQ(outside, 0);
}

TEST_F(TextTest, BoldIsWiderAndSizeScalesTheText) {
    const Vec2 regular = Text::Measure("Salon", {.pixelSize = 40});
    const Vec2 bold = Text::Measure("Salon", {.pixelSize = 40, .bold = true});
    const Vec2 twice = Text::Measure("Salon", {.pixelSize = 80});
    EXPECT_GT(regular.x, 0);
    EXPECT_GT(bold.x, regular.x);
    // Glyph sizes are rounded to whole pixels, so doubling the size does not double the width
    // exactly.
    EXPECT_NEAR(twice.x / regular.x, 2.0f, 0.15f);
    EXPECT_NEAR(twice.y / regular.y, 2.0f, 0.15f);
    // Measuring gives what rendering gives.
    const auto rendered = Text::Render("Salon", {.pixelSize = 40});
    // Layout may reserve space by measuring alone, so the two must agree to the pixel.
    EXPECT_EQ(static_cast<int>(regular.x), rendered->width);
    EXPECT_EQ(static_cast<int>(regular.y), rendered->height);
    EXPECT_GT(Text::LineHeight(40), 30);
}

TEST_F(TextTest, WrappingBreaksIntoLinesNoWiderThanTheWidth) {
    const std::string words = "a short line of words to wrap";
    const Vec2 one = Text::Measure(words, {.pixelSize = 32});
    const Vec2 wrapped = Text::Measure(words, {.pixelSize = 32, .wrapWidth = 150});
    EXPECT_LE(wrapped.x, 150);
    EXPECT_GE(wrapped.y, 3 * one.y);
    // A line feed breaks the text even when no wrap width is set.
    const Vec2 lines = Text::Measure("one\ntwo", {.pixelSize = 32});
    EXPECT_GE(lines.y, 2 * one.y - 2);

    // Centred lines: the short last line sits in the middle of the block.
    auto inkColumns = [](const RenderedText& t, int rowFrom, int rowTo) {
        int lo = t.width, hi = -1;
        const auto& px = t.texture->pixels();
        for (int y = rowFrom; y < rowTo; ++y)
            for (int x = 0; x < t.width; ++x)
                if (px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4 + 3] > 128)
                    lo = std::min(lo, x), hi = std::max(hi, x);
        return std::pair{lo, hi};
    };
    const auto left = Text::Render("wide first line\nab", {.pixelSize = 32, .align = TextAlign::Left});
    const auto centre = Text::Render("wide first line\nab", {.pixelSize = 32, .align = TextAlign::Center});
    ASSERT_TRUE(left->texture && centre->texture);
    // The block has two lines, so its lower half holds just the short "ab".
    const int line = left->height / 2;
    const auto [l0, l1] = inkColumns(*left, line, left->height);
    const auto [c0, c1] = inkColumns(*centre, line, centre->height);
    EXPECT_LT(l0, 5);
    EXPECT_NEAR((c0 + c1) / 2.0, centre->width / 2.0, 6);
    EXPECT_GT(c0, l0 + 20);
    (void)l1;
}

TEST_F(TextTest, CacheReturnsTheSameTextureAndDropsTheLeastRecentlyUsed) {
    // Entries left from earlier would be counted by the size checks below.
    Text::ClearCache();
    Text::SetCacheCapacity(3);
    const TextStyle red{.pixelSize = 30, .color = {1, 0, 0, 1}};
    const auto a = Text::Render("a", red);
    EXPECT_EQ(Text::Render("a", red), a);
    // Colour, size and weight are part of the key.
    EXPECT_NE(Text::Render("a", {.pixelSize = 30, .color = {0, 0, 1, 1}}), a);
    EXPECT_NE(Text::Render("a", {.pixelSize = 31, .color = {1, 0, 0, 1}}), a);
    EXPECT_EQ(Text::cacheSize(), 3u);
    // This lookup moves the red "a" ahead of the blue one and the one of size 31. The blue one is
    // now the oldest and makes room for "b"; dropping by age of creation would have removed the
    // red one.
    EXPECT_EQ(Text::Render("a", red), a);  // still cached; now the most recent
    const auto b = Text::Render("b", red);  // drops the blue "a"
    EXPECT_EQ(Text::cacheSize(), 3u);
    EXPECT_EQ(Text::Render("a", red), a);
    EXPECT_EQ(Text::Render("b", red), b);
    // The cache is full again, so this bold entry pushes out the one of size 31, and the count
    // stays within 3.
    EXPECT_NE(Text::Render("a", {.pixelSize = 30, .color = {1, 0, 0, 1}, .bold = true}), a);
    EXPECT_LE(Text::cacheSize(), 3u);
}

TEST_F(TextTest, EmptyTextIsOneLineHighAndHasNoTexture) {
    const auto empty = Text::Render("", {.pixelSize = 40});
    EXPECT_FALSE(empty->texture);
    EXPECT_EQ(empty->width, 0);
    // An empty label keeps the height of a line, so a layout does not collapse when its text is
    // cleared.
    EXPECT_GT(empty->height, 30);
    EXPECT_EQ(Text::Measure("", {.pixelSize = 40}), Vec2(0, static_cast<float>(empty->height)));
    // Accented and non-Latin letters render (the font's coverage) and bad UTF-8 does not crash.
    EXPECT_TRUE(Text::Render("Coiffure été", {.pixelSize = 40})->texture);
    // The length is given explicitly: two bytes that can never occur in UTF-8, then a space and
    // "ok".
    EXPECT_NO_FATAL_FAILURE(Text::Render(std::string("\xff\xfe ok", 5), {.pixelSize = 40}));
}

}  // namespace
}  // namespace engine::testing
