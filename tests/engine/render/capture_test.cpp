#include <gtest/gtest.h>

#include <optional>

#include "engine/routine/routine.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

// Reads a rectangle from an end-of-frame routine, as the photo capture does.
class Capturer : public Component {
public:
    float x = 0, y = 0, w = 0, hgt = 0;
    std::optional<RgbImage> image;
    Routine Capture() {
        co_await EndOfFrame();
        image = Renderer::ReadPixels(x, y, w, hgt);
    }
};

class CaptureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Lower half of the screen red, upper half blue (the boundary is pixel row 480 from
        // the bottom), and a green 1-unit square centred at (1, 2).
        AddSprite("lower", WholeSprite(SolidTexture(100, 100, kRed), {0.5f, 1.0f}, 10), {0, 0, 0});
        AddSprite("upper", WholeSprite(SolidTexture(100, 100, kBlue), {0.5f, 0.0f}, 10), {0, 0, 0});
        AddSprite("square", WholeSprite(SolidTexture(96, 96, kGreen), {0.5f, 0.5f}, 96), {1, 2, 0}, 1);
    }

    static Rgb At(const RgbImage& img, int x, int yTop) {
        const std::size_t i = (static_cast<std::size_t>(yTop) * static_cast<std::size_t>(img.width) +
                               static_cast<std::size_t>(x)) * 3;
        return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
    }
};

TEST_F(CaptureTest, RectangleIsTruncatedToWholePixelsAndReadBottomUp) {
    Capturer* cap = nullptr;
    h.Build([&] { cap = World::Get().Create("capturer")->AddComponent<Capturer>(); });
    // From (100.9, 470.7), 60.99 x 20.5 pixels: x 100..159, y 470..489 from the bottom.
    cap->x = 100.9f;
    cap->y = 470.7f;
    cap->w = 60.99f;
    cap->hgt = 20.5f;
    cap->StartRoutine(cap->Capture());
    h.Step();
    ASSERT_TRUE(cap->image.has_value());
    const RgbImage& img = *cap->image;
    EXPECT_EQ(img.width, 60);
    EXPECT_EQ(img.height, 20);
    ASSERT_EQ(img.rgb.size(), 60u * 20u * 3u);
    // Row 0 is the top (y 489, blue); rows 10..19 are below the middle (red).
    for (int row = 0; row < 20; ++row) {
        SCOPED_TRACE(row);
        const Rgb expected = row < 10 ? kBlue : kRed;
        EXPECT_EQ(At(img, 0, row), expected);
        EXPECT_EQ(At(img, 59, row), expected);
    }
}

TEST_F(CaptureTest, RectangleFromCameraCornersHoldsTheFramedArt) {
    h.Step();
    // The green square's world corners through the camera: (318, 624) to (414, 720).
    const Vec3 bl = camera->WorldToScreenPoint({0.5f, 1.5f, 0});
    const Vec3 tr = camera->WorldToScreenPoint({1.5f, 2.5f, 0});
    const auto img = Renderer::ReadPixels(bl.x, bl.y, tr.x - bl.x, tr.y - bl.y);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 96);
    EXPECT_EQ(img->height, 96);
    int green = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) green += At(*img, x, y) == kGreen;
    EXPECT_GE(green, 96 * 96 - 2 * 96);
}

TEST_F(CaptureTest, PartsOutsideTheFrameReadBlackAndEmptyRectanglesGiveNothing) {
    h.Step();
    const auto img = Renderer::ReadPixels(-10, -5, 20, 10);  // the bottom-left corner, half outside
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 20);
    EXPECT_EQ(img->height, 10);
    EXPECT_EQ(At(*img, 0, 9), kBlack);    // left of the frame
    EXPECT_EQ(At(*img, 15, 9), kBlack);   // below the frame
    EXPECT_EQ(At(*img, 15, 0), kRed);     // inside: the red lower half
    EXPECT_EQ(At(*img, 5, 2), kBlack);
    EXPECT_FALSE(Renderer::ReadPixels(0, 0, 0.9f, 10));
    EXPECT_FALSE(Renderer::ReadPixels(0, 0, 10, -3));
    const auto outside = Renderer::ReadPixels(2000, 2000, 4, 4);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->rgb, std::vector<std::uint8_t>(4 * 4 * 3, 0));
}

TEST_F(CaptureTest, PngOfACaptureDecodesToTheSamePixels) {
    h.Step();
    const auto img = Renderer::ReadPixels(300.5f, 600.2f, 150.7f, 130.1f);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 150);
    ASSERT_EQ(img->height, 130);
    const auto png = EncodePng(*img);
    ASSERT_GT(png.size(), 33u);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    // IHDR: width and height big-endian, 8 bits per channel, colour type 2 (RGB, no alpha).
    auto be32 = [&](std::size_t at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(be32(16), 150);
    EXPECT_EQ(be32(20), 130);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    const auto back = DecodePngRgb(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 150);
    EXPECT_EQ(back->height, 130);
    EXPECT_EQ(back->rgb, img->rgb);

    // The same file as a sprite covering the whole picture, as the photo card shows it.
    const auto tex = Texture::DecodePng(png);
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), 150);
    ASSERT_EQ(tex->height(), 130);
    for (std::size_t p = 0; p < 150u * 130u; ++p) {
        ASSERT_EQ(tex->pixels()[p * 4 + 0], img->rgb[p * 3 + 0]);
        ASSERT_EQ(tex->pixels()[p * 4 + 1], img->rgb[p * 3 + 1]);
        ASSERT_EQ(tex->pixels()[p * 4 + 2], img->rgb[p * 3 + 2]);
        ASSERT_EQ(tex->pixels()[p * 4 + 3], 255);
    }
    const auto sprite = Sprite::Create(tex, {0, 0, 150, 130}, {0.5f, 0.5f}, 100);
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->size().x, 1.5f);
    EXPECT_FLOAT_EQ(sprite->size().y, 1.3f);
}

TEST(PngCodec, RefusesWhatIsNotAPngOrDoesNotMatchItsSize) {
    EXPECT_FALSE(DecodePngRgb({}));
    EXPECT_FALSE(DecodePngRgb({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
    EXPECT_FALSE(Texture::DecodePng({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}));
    EXPECT_TRUE(EncodePng(RgbImage{2, 2, std::vector<std::uint8_t>(11, 0)}).empty());
    EXPECT_TRUE(EncodePng(RgbImage{0, 0, {}}).empty());
    // A tiny image round-trips without a renderer.
    const RgbImage tiny{2, 1, {1, 2, 3, 250, 251, 252}};
    const auto back = DecodePngRgb(EncodePng(tiny));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgb, tiny.rgb);
    EXPECT_FALSE(Renderer::ReadPixels(0, 0, 1, 1));  // no renderer, nothing to read
}

TEST(SpriteCreate, RefusesRectanglesOutsideTheTexture) {
    const auto tex = SolidTexture(10, 8, kRed);
    EXPECT_TRUE(Sprite::Create(tex, {0, 0, 10, 8}, {0.5f, 0.5f}, 100));
    EXPECT_FALSE(Sprite::Create(tex, {1, 0, 10, 8}, {0.5f, 0.5f}, 100));
    EXPECT_FALSE(Sprite::Create(tex, {0, 0, 0, 8}, {0.5f, 0.5f}, 100));
    EXPECT_FALSE(Sprite::Create(tex, {0, 0, 10, 8}, {0.5f, 0.5f}, 0));
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}, 100));
    EXPECT_FALSE(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15, 0)));
}

}  // namespace
}  // namespace engine::testing
