/*
 * Loads sprites by path from an asset folder and checks their size, pivot, pixels and error
 * messages. A path is a folder plus a name listed in that folder's sprites.json, or a plain PNG
 * file. SVG art is sized for the current screen when it is loaded but rasterised only when its
 * pixels are first asked for, so Screen::SetSize has to come before Load, and a cached sprite must
 * be unloaded before it can take a new size. Later tests draw the art at several window sizes, and
 * the last one walks through the real asset folder.
 */
#include "engine/render/sprite_resources.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "engine/scene/resources.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// An asset folder of our own in the test's data directory, put back afterwards.
class SpriteAssetTest : public ::testing::Test {
protected:
    SceneHarness h;
    // Read while the fixture is constructed, before SetUp changes the root, so that TearDown can
    // put the old value back.
    std::string savedRoot = Resources::AssetRoot();
    std::string root;

    void SetUp() override {
        root = h.dataDir() + "/assets";
        Resources::SetAssetRoot(root);
        // A 96 x 48 orange bar: 0.5 x 0.25 units at 192 pixels per unit.
        Write("art/test/bar.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"48\" viewBox=\"0 0 96 48\">"
              "<rect x=\"0\" y=\"0\" width=\"96\" height=\"48\" fill=\"#FF8000\"/></svg>");
        // The keys are the names used in load paths, as in art/test/bar. "broken" has a pivot with
        // one number and "nofile" names no picture; both are there to fail.
        Write("art/test/sprites.json", R"({
            "bar": { "file": "bar.svg", "pivot": [0.25, 0.0], "ppu": 192 },
            "dot": { "file": "dot.png", "pivot": [0.5, 1.0], "ppu": 4 },
            "broken": { "file": "bar.svg", "pivot": [0.5], "ppu": 192 },
            "nofile": { "pivot": [0.5, 0.5] }
        })");
        // Rows run from the top: red and green, then blue and white. The same bytes serve as a
        // listed sprite (dot), an unlisted file beside sprites.json (plain) and a file in a folder
        // without one (card).
        const auto png = EncodePng(RgbImage{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}});
        ASSERT_TRUE(WriteFileAtomic(root + "/art/test/dot.png", png));
        ASSERT_TRUE(WriteFileAtomic(root + "/art/test/plain.png", png));
        ASSERT_TRUE(CreateDirectories(root + "/pictures"));
        ASSERT_TRUE(WriteFileAtomic(root + "/pictures/card.png", png));
    }
    void TearDown() override {
        // The cache is shared between tests, so sprites from this folder must go, or a later test
        // could be handed one under the same path.
        Resources::UnloadAll();
        Resources::SetAssetRoot(savedRoot);
    }
    // Writes text to a path relative to the asset root, making its folders first. A failed ASSERT
    // leaves only this function, but gtest skips the test body when that happens during SetUp.
    void Write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(CreateDirectories(fs::path(root + "/" + rel).parent_path().string()));
        ASSERT_TRUE(WriteFileAtomic(root + "/" + rel, text));
    }
};

TEST_F(SpriteAssetTest, SvgSpriteKeepsItsWorldSizeAtEveryScreenSize) {
    struct Case {
        int w, h;
        int texW, texH;
    };
    // The view is 10 units high, so a screen of 960 gives 96 pixels per unit. The art is authored
    // at 192, which halves its 96 x 48 to 48 x 24. At 1280 the factor is 128 / 192, giving 64 x
    // 32.
    const Case cases[] = {{540, 960, 48, 24}, {1080, 1920, 96, 48}, {720, 1280, 64, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        Screen::SetSize(c.w, c.h);
        // Without this, Load would return the instance made for the previous screen size.
        Resources::Unload("art/test/bar");
        const auto sprite = Resources::Load<Sprite>("art/test/bar");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->name, "bar");
        EXPECT_EQ(sprite->texture->width(), c.texW);  // rasterised for this screen
        EXPECT_EQ(sprite->texture->height(), c.texH);
        // The world size is texture pixels divided by pixels per unit, so the latter has to shrink
        // with the raster: 48 / 96 is the same 0.5 as 96 / 192.
        EXPECT_NEAR(sprite->size().x, 0.5f, 1e-4f);
        EXPECT_NEAR(sprite->size().y, 0.25f, 1e-4f);
        EXPECT_EQ(sprite->pivot, Vec2(0.25f, 0.0f));
        const auto& px = sprite->texture->pixels();
        // Byte offset of the middle pixel, four bytes to a pixel. For 48 x 24 that is (12 * 48 +
        // 24) * 4 = 2400.
        const std::size_t mid = (static_cast<std::size_t>(c.texH / 2) * static_cast<std::size_t>(c.texW) +
                                 static_cast<std::size_t>(c.texW / 2)) * 4;
        EXPECT_EQ(px[mid], 255);
        EXPECT_NEAR(px[mid + 1], 128, 1);
        EXPECT_EQ(px[mid + 2], 0);
        EXPECT_EQ(px[mid + 3], 255);
    }
}

TEST_F(SpriteAssetTest, SvgSpriteDrawsTheSameWorldAreaAtTwoWindowSizes) {
    for (const int height : {960, 1920}) {
        SCOPED_TRACE(height);
        // Art cached for the previous height would have the wrong raster size, so it goes before
        // the new size is set and the bar is loaded again.
        Resources::UnloadAll();
        Screen::SetSize(height * 9 / 16, height);
        OffscreenRenderer r;
        ASSERT_TRUE(r.ok());
        h.Build([&] {
            SceneObject* cam = World::Get().Create("cam");
            cam->transform().SetPosition({0, 0, -10});
            cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
            World::Get().Create("bar")->AddComponent<SpriteRenderer>()->sprite = Resources::Load<Sprite>("art/test/bar");
        });
        h.Step();
        // From x -0.125 to 0.375 and y 0 to 0.25.
        const Rgb orange{255, 128, 0};
        EXPECT_TRUE(r.PixelAtWorld({-0.1f, 0.02f}).Near(orange, 2));
        EXPECT_TRUE(r.PixelAtWorld({0.35f, 0.23f}).Near(orange, 2));
        EXPECT_EQ(r.PixelAtWorld({-0.15f, 0.1f}), kBlack);
        EXPECT_EQ(r.PixelAtWorld({0.4f, 0.1f}), kBlack);
        EXPECT_EQ(r.PixelAtWorld({0.1f, 0.28f}), kBlack);
        EXPECT_EQ(r.PixelAtWorld({0.1f, -0.03f}), kBlack);
        const double perUnit = height / 10.0;
        // The wide tolerance lets pixels at the bar's edge, slightly mixed with the background,
        // count as orange.
        const int count = r.Count([&](Rgb c) { return c.Near(orange, 40); });
        // The area is 0.125 square units: 1152 pixels at height 960 and 4608 at 1920, with 5
        // percent allowed either way.
        EXPECT_NEAR(count, 0.5 * 0.25 * perUnit * perUnit, 0.05 * 0.5 * 0.25 * perUnit * perUnit);
        // The next round builds its own camera and bar, and these would otherwise stay in the
        // world beside them.
        World::Get().Reset();
    }
}

TEST_F(SpriteAssetTest, PngEntriesAndPlainPngFilesLoad) {
    const auto dot = Resources::Load<Sprite>("art/test/dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->texture->width(), 2);
    EXPECT_EQ(dot->pixelsPerUnit, 4);  // raster art is not rescaled
    EXPECT_EQ(dot->pivot, Vec2(0.5f, 1.0f));
    EXPECT_EQ(dot->texture->pixels()[0], 255);

    // This name is not in sprites.json, so the loader falls back to the PNG of that name, with 100
    // pixels per unit and a centred pivot.
    const auto plain = Resources::Load<Sprite>("art/test/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelsPerUnit, 100);
    EXPECT_EQ(plain->pivot, Vec2(0.5f, 0.5f));

    // A path may also carry its extension, and the sprite's name then drops both folder and
    // extension.
    const auto card = Resources::Load<Sprite>("pictures/card.png");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "card");
    EXPECT_EQ(card->texture->height(), 2);
    // One shared instance until unloaded.
    EXPECT_EQ(Resources::Load<Sprite>("art/test/dot"), dot);
}

TEST_F(SpriteAssetTest, MissingOrMalformedEntriesGiveNothingAndSayWhy) {
    EXPECT_FALSE(Resources::Load<Sprite>("art/test/none"));
    EXPECT_TRUE(h.Logged("RENDER: sprite not found: art/test/none"));
    EXPECT_FALSE(Resources::Load<Sprite>("art/nofolder/bar"));
    // A bad entry fails by itself; "bar" in the same sprites.json still loads in the other tests.
    EXPECT_FALSE(Resources::Load<Sprite>("art/test/broken"));
    EXPECT_TRUE(h.LoggedContaining("bad pivot for broken"));
    EXPECT_FALSE(Resources::Load<Sprite>("art/test/nofile"));
    EXPECT_TRUE(h.LoggedContaining("no file for nofile"));
    Write("art/bad/sprites.json", "{ not json");
    EXPECT_FALSE(Resources::Load<Sprite>("art/bad/x"));
    EXPECT_TRUE(h.LoggedContaining("unreadable"));
    // Paths of other kinds are left to other loaders, quietly.
    h.ClearLog();
    EXPECT_FALSE(Resources::Load<Sprite>("Audio/Shower"));
    EXPECT_TRUE(h.logLines().empty());
}

TEST_F(SpriteAssetTest, ArtIsRasterisedWhenFirstNeededAndAgainAfterBeingReleased) {
    Screen::SetSize(540, 960);
    const auto sprite = Resources::Load<Sprite>("art/test/bar");
    ASSERT_TRUE(sprite);
    const auto& tex = sprite->texture;
    // Has to come before any call to pixels(), because that call is what rasterises the art.
    EXPECT_FALSE(tex->hasPixels());  // loading only learnt its size
    EXPECT_EQ(tex->pixels().size(), 48u * 24u * 4u);
    EXPECT_EQ(tex->pixels()[0], 255);
    // This texture can be made again from its file, which is what allows its pixels to be dropped.
    ASSERT_TRUE(tex->releasable());
    tex->Release();
    EXPECT_FALSE(tex->hasPixels());
    // A file that went away meanwhile draws as nothing, at the size laid out, and says so.
    fs::remove(root + "/art/test/bar.svg");
    // The size was fixed at loading, so the buffer keeps its 4608 bytes even though the file is
    // gone, and an alpha of 0 makes it invisible. Code that relies on the size stays within the
    // buffer.
    EXPECT_EQ(tex->pixels().size(), 48u * 24u * 4u);
    EXPECT_EQ(tex->pixels()[3], 0);
    EXPECT_TRUE(h.LoggedContaining("SVG not readable"));
    // Pixels made in memory cannot be made again, so they are kept.
    const auto solid = Texture::FromPixels(1, 1, {1, 2, 3, 4});
    solid->Release();
    EXPECT_EQ(solid->pixels()[0], 1);
}

// A window that lets pictures go once uploaded still draws them on a window renderer made
// afterwards: the art is rasterised again from its file.
TEST_F(SpriteAssetTest, ArtUploadedToAnEarlierWindowDrawsOnTheNextOne) {
    Renderer::SetKeepTexturePixels(false);
    // The setting is global. A destructor puts it back on every way out, including a failed ASSERT
    // and a skip, both of which return early.
    struct Restore {
        ~Restore() { Renderer::SetKeepTexturePixels(true); }
    } restore;
    // The sprite stays in the resource cache between rounds, so the second window receives a
    // texture whose pixels were let go after the first upload.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Host host;
        std::string error;
        if (!OpenWindowScene(h, host, error)) GTEST_SKIP() << "no video driver: " << error;
        SpriteRenderer* bar = nullptr;
        h.Build([&] {
            bar = World::Get().Create("bar")->AddComponent<SpriteRenderer>();
            bar->sprite = Resources::Load<Sprite>("art/test/bar");
            bar->sortingOrder = 5;
        });
        std::optional<RgbImage> image;
        // The hook runs inside h.Step() and writes to a local of this round, so it is removed
        // before that local goes out of scope.
        const auto hook = World::Get().AddHook(World::Phase::Render, [&] {
            image = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        });
        h.Step();
        World::Get().RemoveHook(hook);
        ASSERT_TRUE(image);
        // The bar's pivot is a quarter along its bottom edge, at the middle of the screen.
        EXPECT_TRUE(RgbAt(*image, image->width / 2 + 4, image->height / 2 - 4).Near(Rgb{255, 128, 0}, 2));
        EXPECT_FALSE(bar->sprite->texture->hasPixels());  // the window holds the only copy
        EXPECT_FALSE(h.LoggedContaining("released"));
        // Shut down while host still exists, since host is destroyed only at the end of the round.
        Renderer::Shutdown();
        World::Get().Reset();
    }
}

// Every sprite the game ships loads and has a size, and its picture, rasterised when first
// drawn, comes out at exactly the size the scene was laid out with (the size an immediate
// rasterisation makes).
TEST(ShippedArt, EverySpriteInTheAssetFolderLoads) {
    SceneHarness h;
    const fs::path art = fs::path(Resources::AssetRoot()) / "art";
    if (!fs::exists(art)) GTEST_SKIP() << "no art in " << art;
    for (const int height : {960, 1280}) {
        SCOPED_TRACE(height);
        Screen::SetSize(height * 9 / 16, height);
        Resources::UnloadAll();
        int loaded = 0;
        for (const auto& e : fs::recursive_directory_iterator(art)) {
            if (e.path().filename() != "sprites.json") continue;
            const auto text = ReadFileText(e.path().string());
            ASSERT_TRUE(text);
            // With exceptions turned off, malformed JSON gives a discarded value, which is not an
            // object and so fails the next check with the file's path.
            const auto doc = nlohmann::json::parse(*text, nullptr, false);
            ASSERT_TRUE(doc.is_object()) << e.path();
            // Load expects paths relative to the asset root with forward slashes, which
            // generic_string gives on every platform.
            const std::string folder = fs::relative(e.path().parent_path(), Resources::AssetRoot()).generic_string();
            for (const auto& [name, value] : doc.items()) {
                const auto sprite = Resources::Load<Sprite>(folder + "/" + name);
                ASSERT_TRUE(sprite) << folder << "/" << name;
                EXPECT_GT(sprite->size().x, 0);
                EXPECT_GT(sprite->size().y, 0);
                ++loaded;
                const std::string file = e.path().parent_path().string() + "/" + value["file"].get<std::string>();
                // Raster art has no size to predict for a screen, so only SVG files go on to the
                // comparison.
                if (!file.ends_with(".svg")) continue;
                Vec2 declared;
                const auto tex = Texture::LoadSvg(file, Renderer::artScale(), &declared);
                ASSERT_TRUE(tex);
                SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
                ASSERT_TRUE(in) << file;
                // Rasterises the file at once, at its declared size times the art scale, rounded
                // to whole pixels. The size planned at loading must equal this, or the layout
                // would shift when the real pixels arrive.
                SDL_Surface* now = IMG_LoadSizedSVG_RW(in, static_cast<int>(std::lround(declared.x * Renderer::artScale())),
                                                       static_cast<int>(std::lround(declared.y * Renderer::artScale())));
                // SDL_image leaves the stream open here, so it is closed by hand, and before the
                // ASSERT that could leave the test.
                SDL_RWclose(in);
                ASSERT_TRUE(now) << file;
                EXPECT_EQ(tex->width(), now->w) << file;
                EXPECT_EQ(tex->height(), now->h) << file;
                SDL_FreeSurface(now);
                EXPECT_EQ(tex->pixels().size(), static_cast<std::size_t>(tex->width()) * tex->height() * 4);
            }
        }
        // Without this the test would pass on a folder where no sprites.json was found.
        EXPECT_GT(loaded, 0);
        // A file that cannot be rasterised still gives a blank buffer of the right size, so the
        // size checks miss it and only the log tells.
        EXPECT_FALSE(h.LoggedContaining("not readable"));
    }
}

}  // namespace
}  // namespace engine::testing
