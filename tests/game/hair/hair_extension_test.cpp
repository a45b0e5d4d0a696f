/*
 * Tests stretching a sprite along its own up axis. UpdateHairPositionAsPerYScale takes a
 * transform, its renderer and the new y scale; it sets the scale and shifts the sprite so that its
 * bottom edge stays put. The sprite is two units tall, so the expected shift is pivot height times
 * 2 times the change in scale. The last test runs the DemoScaling component over several frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/hair/demo_scaling.h"
#include "game/hair/hair_extension.h"
#include "support/harness.h"

namespace tresselle::testing {
namespace {

using engine::Vec3;

// A 1 x 200 pixel sprite at 100 pixels per unit (2 world units tall).
engine::SpritePtr TallSprite(float pivotY) {
    auto tex = engine::Texture::FromPixels(1, 200, std::vector<std::uint8_t>(200 * 4, 255));
    return engine::Sprite::Create(tex, engine::RectI{0, 0, 1, 200}, {0.5f, pivotY}, 100.0f);
}

class LengthScaling : public ::testing::Test {
protected:
    // The renderer is created inside Build and passed out through the captured pointer; it belongs
    // to the scene, and tests only borrow it.
    engine::SpriteRenderer* Make(float pivotY, float angle, Vec3 at) {
        engine::SpriteRenderer* r = nullptr;
        h.Build([&] {
            auto* o = engine::World::Get().Create("Sprite");
            o->transform().SetPosition(at);
            o->transform().SetEulerAngles(Vec3(0, 0, angle));
            r = o->AddComponent<engine::SpriteRenderer>();
            r->sprite = TallSprite(pivotY);
        });
        return r;
    }
    engine::testing::SceneHarness h;
};

TEST_F(LengthScaling, BottomPivotOnlyChangesTheScale) {
    engine::SpriteRenderer* r = Make(0.0f, 0.0f, {1, 2, 0});
    HairExtension::UpdateHairPositionAsPerYScale(&r->transform(), r, 2.0f);
    EXPECT_FLOAT_EQ(r->transform().localScale().y, 2.0f);
    EXPECT_EQ(r->transform().position(), Vec3(1, 2, 0));
}

TEST_F(LengthScaling, CentrePivotMovesUpSoTheBottomEdgeStays) {
    engine::SpriteRenderer* r = Make(0.5f, 0.0f, {0, 0, 0});
    const float bottom = r->bounds().min().y;
    // The shift is 0.5 * 2 * (2 - 1) = 1 unit up. With the bottom pivot above, the same sum gives
    // 0.
    HairExtension::UpdateHairPositionAsPerYScale(&r->transform(), r, 2.0f);
    EXPECT_NEAR(r->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(r->transform().position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(r->bounds().min().y, bottom, 1e-5f);
}

TEST_F(LengthScaling, RotatedSpriteMovesAlongItsOwnUpAxis) {
    engine::SpriteRenderer* r = Make(0.5f, 90.0f, {0, 0, 0});  // up points to -x
    HairExtension::UpdateHairPositionAsPerYScale(&r->transform(), r, 1.5f);
    EXPECT_NEAR(r->transform().position().x, -0.5f, 1e-5f);
    EXPECT_NEAR(r->transform().position().y, 0.0f, 1e-5f);
}

TEST_F(LengthScaling, ScaleSetBeforehandLeavesTheSpriteInPlace) {
    engine::SpriteRenderer* r = Make(0.5f, 30.0f, {0.3f, 0.7f, 0});
    const Vec3 s = r->transform().localScale();
    // The shift comes from the difference between the current and the requested scale. Here the
    // two are already equal, so nothing moves: a caller who wants the bottom edge kept must not
    // set the scale first.
    r->transform().SetLocalScale(Vec3(s.x, 1.7f, 1.0f));
    HairExtension::UpdateHairPositionAsPerYScale(&r->transform(), r, 1.7f);
    EXPECT_EQ(r->transform().position(), Vec3(0.3f, 0.7f, 0));
    EXPECT_FLOAT_EQ(r->transform().localScale().y, 1.7f);
}

TEST_F(LengthScaling, DemoStretchesOverThreeFramesKeepingTheBottomEdgeAndLogsThePivot) {
    engine::SpriteRenderer* r = nullptr;
    h.Build([&] {
        auto* o = engine::World::Get().Create("Demo");
        r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = TallSprite(0.5f);
        o->AddComponent<DemoScaling>();
    });
    const float bottom = r->bounds().min().y;
    // One step more than the stretch needs: the pivot line must appear three times and not a
    // fourth. The scale ends at 0.5, so the sprite has shrunk towards its bottom edge.
    h.Step(4);
    EXPECT_FLOAT_EQ(r->transform().localScale().y, 0.5f);
    EXPECT_NEAR(r->bounds().min().y, bottom, 1e-5f);
    EXPECT_EQ(h.CountLogged("Pivot : (0.50, 0.50) : (1.00, 200.00)"), 3);
}

}  // namespace
}  // namespace tresselle::testing
