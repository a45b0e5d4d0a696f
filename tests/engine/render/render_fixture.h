#pragma once
// A scene with a main camera (black background, the default view) drawn by an offscreen
// renderer of 540 x 960 pixels: 96 pixels per world unit, the origin at pixel (270, 480).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/host.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace engine::testing {

inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// A texture of one colour.
inline std::shared_ptr<Texture> SolidTexture(int w, int h, Rgb c, int alpha = 255) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) {
        px.push_back(static_cast<std::uint8_t>(c.r));
        px.push_back(static_cast<std::uint8_t>(c.g));
        px.push_back(static_cast<std::uint8_t>(c.b));
        px.push_back(static_cast<std::uint8_t>(alpha));
    }
    return Texture::FromPixels(w, h, std::move(px));
}

// A texture in four quadrants, as seen upright: top-left red, top-right green, bottom-left
// blue, bottom-right white. Any turn or mirror of it is told apart by its corners.
inline std::shared_ptr<Texture> QuadrantTexture(int size) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool top = y < size / 2, left = x < size / 2;
            const Rgb c = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            px.insert(px.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b), 255});
        }
    return Texture::FromPixels(size, size, std::move(px));
}

inline SpritePtr WholeSprite(std::shared_ptr<Texture> tex, Vec2 pivot = {0.5f, 0.5f}, float ppu = 100) {
    const RectI rect{0, 0, tex->width(), tex->height()};
    return Sprite::Create(std::move(tex), rect, pivot, ppu);
}

// A pixel of an image, x from the left, y from the top.
inline Rgb RgbAt(const RgbImage& image, int x, int yTop) {
    const std::size_t i =
        (static_cast<std::size_t>(yTop) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

// A 180 x 320 window with its renderer (the dummy video driver in tests), a camera clearing to
// blue and a red square in the middle. False, with the reason, without a video driver. By default
// the window is drawn through an SDL renderer; Cpu has our own rasteriser draw it.
inline bool OpenWindowScene(SceneHarness& h, Host& host, std::string& error,
                            HostOptions::Drawing drawing = HostOptions::Drawing::Gpu) {
    HostOptions o;
    o.width = 180;
    o.height = 320;
    o.drawing = drawing;
    if (!host.Open(o, &error)) return false;
    if (!Renderer::Init(host, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    h.Build([&] {
        SceneObject* cam = World::Get().Create("cam");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
        World::Get().Create("s")->AddComponent<SpriteRenderer>()->sprite =
            WholeSprite(SolidTexture(100, 100, kRed), {0.5f, 0.5f}, 100);
    });
    return true;
}

class RenderTest : public ::testing::Test {
protected:
    SceneHarness h;
    OffscreenRenderer r;
    Camera* camera = nullptr;

    void SetUp() override {
        ASSERT_TRUE(r.ok()) << r.error();
        h.Build([&] {
            SceneObject* o = World::Get().Create("Main Camera");
            o->transform().SetPosition({0, 0, -10});
            camera = o->AddComponent<Camera>();
            camera->backgroundColor = {0, 0, 0, 1};
        });
    }

    SpriteRenderer* AddSprite(const std::string& name, SpritePtr sprite, Vec3 position, int order = 0,
                              Transform* parent = nullptr) {
        SpriteRenderer* sr = nullptr;
        h.Build([&] {
            SceneObject* o = World::Get().Create(name, parent);
            o->transform().SetLocalPosition(position);
            sr = o->AddComponent<SpriteRenderer>();
            sr->sprite = std::move(sprite);
            sr->sortingOrder = order;
        });
        return sr;
    }
};

}  // namespace engine::testing
