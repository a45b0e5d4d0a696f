/*
 * Checks DecodeThumbnail and ProbePng on files written to a temporary directory made afresh for
 * each test. One test encodes a generated picture, decodes it into a box and compares the size and
 * every byte with averages worked out the plain way from the whole picture. The other puts damaged
 * or unreadable files at one path and looks for a phrase in the reason handed back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "game/photos/png_probe.h"
#include "game/photos/thumbnail_loader.h"

namespace tresselle {
namespace {

namespace fs = std::filesystem;

class ThumbnailDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "thumbnail-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in pattern itself, so dir_ can be set from
        // it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

// A picture with detail everywhere, so that a wrong block or a lost row shows.
engine::RgbImage Pattern(int w, int h) {
    engine::RgbImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // The casts wrap at 256: with y at 0 red runs 0, 7, 14, and x = 40 gives 280 - 256 =
            // 24.
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>((x ^ y) * 3);
            p[2] = static_cast<std::uint8_t>(y * 5);
        }
    return image;
}

// What the small picture must be: each of its pixels the rounded average of the block of the
// whole picture it covers.
Thumbnail Reference(const engine::RgbImage& image, int tw, int th) {
    Thumbnail t{tw, th, std::vector<std::uint8_t>(static_cast<std::size_t>(tw) * th * 4)};
    const int w = image.width, h = image.height;
    for (int y = 0; y < th; ++y) {
        // Integer division makes the blocks meet without gap or overlap, as one block's end is the
        // next one's start. The columns below work alike: from 201 to 200, the last block, x =
        // 199, covers columns 199 and 200 and the others one column each. The max keeps a block
        // from being empty if the target is larger than the picture.
        const int y0 = y * h / th, y1 = std::max(y0 + 1, (y + 1) * h / th);
        for (int x = 0; x < tw; ++x) {
            const int x0 = x * w / tw, x1 = std::max(x0 + 1, (x + 1) * w / tw);
            unsigned long long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c) sum[c] += image.rgb[(static_cast<std::size_t>(sy) * w + sx) * 3 + c];
            const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
            // Adding n / 2 before dividing rounds to the nearest: a sum of 7 over 2 pixels gives 8
            // / 2 = 4, not 3.
            for (int c = 0; c < 3; ++c)
                t.rgba[(static_cast<std::size_t>(y) * tw + x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            t.rgba[(static_cast<std::size_t>(y) * tw + x) * 4 + 3] = 255;
        }
    }
    return t;
}

// Shrunk while it is read, the small picture is exactly the average of the whole one, for
// pictures smaller than the box, just over it, and far over it in either direction.
TEST_F(ThumbnailDecodeTest, RowByRowShrinkingGivesTheBlockAverages) {
    struct Case {
        int w, h, boxW, boxH, wantW, wantH;
    };
    // The wanted sizes keep the proportions and drop fractions; a picture that fits the box keeps
    // its own size. For 201x300 the width decides, and 300 * 200 / 201 = 298.5 gives 298 rows; for
    // 13x2000 the height does, and 13 * 300 / 2000 = 1.95 gives 1 column.
    const Case cases[] = {
        {1, 1, 200, 300, 1, 1},   {7, 3, 200, 300, 7, 3},      {201, 300, 200, 300, 200, 298},
        {1000, 1180, 200, 300, 200, 236}, {3000, 40, 200, 300, 200, 2}, {13, 2000, 200, 300, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const engine::RgbImage image = Pattern(c.w, c.h);
        const std::string path = dir_ + "/0.png";
        ASSERT_TRUE(engine::WriteFileAtomic(path, engine::EncodePng(image)));
        std::string why;
        const std::optional<Thumbnail> t = DecodeThumbnail(path, c.boxW, c.boxH, &why);
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(t->width, c.wantW);
        EXPECT_EQ(t->height, c.wantH);
        const Thumbnail want = Reference(image, t->width, t->height);
        EXPECT_EQ(t->rgba, want.rgba);
    }
}

// What cannot be decoded says why, in the words of what went wrong.
TEST_F(ThumbnailDecodeTest, WhatCannotBeDecodedSaysWhy) {
    const std::vector<std::uint8_t> good = engine::EncodePng(Pattern(64, 64));
    const std::string path = dir_ + "/1.png";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // The half file still begins with a valid PNG signature, so it has to fail later than the rows
    // above it.
    const Case cases[] = {
        {"empty", {}, "empty file"},
        {"short", {0x89, 'P', 'N', 'G'}, "too short for a PNG"},
        {"not a PNG", std::vector<std::uint8_t>(100, 'x'), "not a PNG"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "not a readable PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::WriteFileAtomic(path, c.bytes));
        std::string why;
        EXPECT_FALSE(DecodeThumbnail(path, 100, 100, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    ASSERT_TRUE(engine::WriteFileAtomic(path, good));
    if (::geteuid() != 0) {  // root reads anything
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        std::string why;
        EXPECT_FALSE(ProbePng(path, &why));
        EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
        EXPECT_FALSE(DecodeThumbnail(path, 100, 100, &why));
        EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
        // Readable again for the decode at the end, which shows that the mode, not the content,
        // was the reason for the refusal.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
    std::string why;
    EXPECT_FALSE(ProbePng(dir_, &why));
    EXPECT_NE(why.find("a directory"), std::string::npos) << why;
    EXPECT_TRUE(DecodeThumbnail(path, 100, 100, &why)) << why;
}

}  // namespace
}  // namespace tresselle
