/*
 * Draws sprites through a camera and compares single pixels of the frame with the colours expected
 * there. The tests add renderers, run a frame with h.Step() and then sample r, either by screen
 * pixel or by world point, stepping again after a change before they sample again. Probe points
 * sit a little inside or outside an edge, so that rounding at the border cannot decide a result.
 * The bounds test needs no frame, because the box follows from the transform and the sprite alone.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using SpriteDrawTest = RenderTest;

// World y points up and pixel y points down. At 96 pixels per unit, with the origin at (270, 480),
// the point (1, 2) lands at x = 270 + 96 = 366 and y = 480 - 192 = 288.
TEST_F(SpriteDrawTest, SpriteAtWorldPointCoversItsPixelSquare) {
    // 1 x 1 unit at (1, 2): 96 x 96 pixels centred on (366, 288) from the top-left.
    AddSprite("square", WholeSprite(SolidTexture(100, 100, kRed)), {1, 2, 0});
    h.Step();
    EXPECT_EQ(r.Pixel(366, 288), kRed);
    // Half of 96 is 48, so the square spans x 318 to 414 and y 240 to 336. The probes keep two
    // pixels away from those edges.
    EXPECT_EQ(r.Pixel(318 + 2, 240 + 2), kRed);  // just inside the top-left corner
    EXPECT_EQ(r.Pixel(414 - 2, 336 - 2), kRed);  // just inside the bottom-right corner
    EXPECT_EQ(r.Pixel(318 - 2, 288), kBlack);
    EXPECT_EQ(r.Pixel(414 + 2, 288), kBlack);
    EXPECT_EQ(r.Pixel(366, 240 - 2), kBlack);
    EXPECT_EQ(r.Pixel(366, 336 + 2), kBlack);
    // About 96 * 96 red pixels in all.
    const int red = r.Count([](Rgb c) { return c == kRed; });
    // The tolerance of 192 pixels is worth two full rows or columns of the square, enough for edge
    // rounding but not for a wrong scale.
    EXPECT_NEAR(red, 96 * 96, 2 * 96);
}

TEST_F(SpriteDrawTest, PivotAndPixelsPerUnitPlaceTheArt) {
    // Pivot at the bottom-left corner, 50 pixels per unit: a 2 x 2 unit square from the origin.
    AddSprite("corner", WholeSprite(SolidTexture(100, 100, kGreen), {0, 0}, 50), {0, 0, 0});
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0.1f, 0.1f}), kGreen);
    EXPECT_EQ(r.PixelAtWorld({1.9f, 1.9f}), kGreen);
    EXPECT_EQ(r.PixelAtWorld({-0.1f, 0.5f}), kBlack);
    EXPECT_EQ(r.PixelAtWorld({0.5f, -0.1f}), kBlack);
    EXPECT_EQ(r.PixelAtWorld({2.1f, 1.0f}), kBlack);
}

TEST_F(SpriteDrawTest, CameraPositionAndBackgroundColourAreUsed) {
    camera->backgroundColor = {0, 0, 1, 1};
    camera->transform().SetPosition({3, 0, -10});
    // With the camera still over the origin this sprite would cover pixels 510 to 606 across, so
    // red at x = 270 shows that the camera's position was used.
    AddSprite("square", WholeSprite(SolidTexture(100, 100, kRed)), {3, 0, 0});
    h.Step();
    EXPECT_EQ(r.Pixel(270, 480), kRed);  // the camera looks at the sprite
    EXPECT_EQ(r.Pixel(10, 10), kBlue);
}

TEST_F(SpriteDrawTest, SortingOrderThenDepthThenSubmissionDecideOverlaps) {
    struct Case {
        const char* what;
        int orderA, orderB;
        float zA, zB;
        Rgb expected;  // A is red and made first, B is green
    };
    // The smaller z is the nearer one. Where the outcome could also come from creation order, the
    // values make the two disagree: with equal orders, A at -1 beats B at 1 although B was made
    // later.
    const Case cases[] = {
        {"higher order on top although farther", 5, 1, 3.0f, 0.0f, kRed},
        {"lower order below although nearer", 0, 1, -3.0f, 0.0f, kGreen},
        {"same order: nearer on top although made first", 2, 2, -1.0f, 1.0f, kRed},
        {"same order: farther below although made later", 2, 2, 0.0f, 1.0f, kRed},
        {"same order and depth: made later on top", 2, 2, 0.0f, 0.0f, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRenderer* a = AddSprite("A", WholeSprite(SolidTexture(100, 100, kRed)), {0, 0, c.zA}, c.orderA);
        // A spans x -0.5 to 0.5 and B spans -0.25 to 0.75. They share 0.1, while -0.4 belongs to A
        // alone and 0.65 to B alone, which shows that both were drawn and neither was merely
        // missing.
        SpriteRenderer* b = AddSprite("B", WholeSprite(SolidTexture(100, 100, kGreen)), {0.25f, 0, c.zB}, c.orderB);
        h.Step();
        EXPECT_EQ(r.PixelAtWorld({0.1f, 0}), c.expected);
        EXPECT_EQ(r.PixelAtWorld({-0.4f, 0}), kRed);   // only A
        EXPECT_EQ(r.PixelAtWorld({0.65f, 0}), kGreen);  // only B
        // Both must be gone before the next case, or their squares would still cover the probe
        // points.
        Destroy(&a->gameObject());
        Destroy(&b->gameObject());
        h.Step();
    }
}

TEST_F(SpriteDrawTest, SortingLayerComesBeforeOrder) {
    SpriteRenderer* a = AddSprite("A", WholeSprite(SolidTexture(100, 100, kRed)), {0, 0, 0}, 100);
    SpriteRenderer* b = AddSprite("B", WholeSprite(SolidTexture(100, 100, kGreen)), {0, 0, 0}, 0);
    // Layer 1 lifts B over A although A's order is 100 and B's is 0. Order counts only between
    // sprites of the same layer.
    b->sortingLayer = 1;
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kGreen);
    a->sortingLayer = 2;
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kRed);
}

TEST_F(SpriteDrawTest, TintMultipliesTheArtAndAlphaBlends) {
    SpriteRenderer* white = AddSprite("white", WholeSprite(SolidTexture(100, 100, kWhite)), {-1, 0, 0});
    SpriteRenderer* half = AddSprite("half", WholeSprite(SolidTexture(100, 100, kWhite)), {1, 0, 0});
    // Farther away and lower in order, so it is drawn before the half-transparent sprite that has
    // to blend over it.
    AddSprite("under", WholeSprite(SolidTexture(100, 100, kRed)), {1, 0, 1}, -1);
    white->color = {0, 1, 0, 1};
    half->color = {0, 0, 1, 0.5f};
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({-1, 0}), kGreen);
    // Half blue over red.
    EXPECT_TRUE(r.PixelAtWorld({1, 0}).Near({128, 0, 128}, 3)) << r.PixelAtWorld({1, 0});

    white->color = {1, 1, 1, 0};  // fully transparent draws nothing
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({-1, 0}), kBlack);
}

TEST_F(SpriteDrawTest, ChildUnderScaledRotatedParentDrawsAtItsWorldMatrix) {
    SceneObject* parent = nullptr;
    h.Build([&] {
        parent = World::Get().Create("parent");
        parent->transform().SetPosition({-0.5f, 0.5f, 0});
        parent->transform().SetLocalEulerAngles({0, 0, 30});
        parent->transform().SetLocalScale({2.0f, 0.75f, 1});
    });
    // Turning a child under a parent scaled by 2 and 0.75 gives a shear that no single position,
    // angle and scale can express. The corners come out right only if they go through the full
    // matrix.
    SpriteRenderer* child = AddSprite("child", WholeSprite(QuadrantTexture(100)), {0.6f, 0.4f, 0}, 0, &parent->transform());
    child->transform().SetLocalEulerAngles({0, 0, 50});
    h.Step();

    // Each quadrant's centre, carried through the child's world matrix (rotation, non-uniform
    // scale and the shear they make), must show that quadrant's colour.
    const Mat4& m = child->transform().localToWorldMatrix();
    // Takes a point in the child's own units, where the art spans -0.5 to 0.5 on both axes, and
    // returns the pixel drawn at its world position. So 0.25 is the middle of a quadrant and 0.6
    // lies just past an edge.
    auto at = [&](float x, float y) {
        const Vec4 w = m * Vec4(x, y, 0, 1);
        return r.PixelAtWorld({w.x, w.y});
    };
    EXPECT_EQ(at(-0.25f, 0.25f), kRed);
    EXPECT_EQ(at(0.25f, 0.25f), kGreen);
    EXPECT_EQ(at(-0.25f, -0.25f), kBlue);
    EXPECT_EQ(at(0.25f, -0.25f), kWhite);
    // Just outside the art on every side.
    EXPECT_EQ(at(-0.6f, 0), kBlack);
    EXPECT_EQ(at(0.6f, 0), kBlack);
    EXPECT_EQ(at(0, 0.6f), kBlack);
    EXPECT_EQ(at(0, -0.6f), kBlack);
}

TEST_F(SpriteDrawTest, FlipsMirrorTheArtAboutThePivot) {
    struct Case {
        bool flipX, flipY;
        Rgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // flipX swaps the left and right colours, flipY swaps upper and lower, and both together equal
    // a half turn.
    const Case cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
        {true, true, kWhite, kBlue, kGreen, kRed},
    };
    // Pivot at the art's bottom-left: a flip moves the whole sprite across the origin.
    SpriteRenderer* sr = AddSprite("quads", WholeSprite(QuadrantTexture(100), {0, 0}), {0, 0, 0});
    // One renderer serves all four cases, so a flag changed between frames must take effect in the
    // next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        sr->flipX = c.flipX;
        sr->flipY = c.flipY;
        h.Step();
        // With flipX the art's right half, x 0.5 to 1, lands on -1 to -0.5. The upper left probe
        // at (-0.75, 0.75) therefore reads green.
        const float x0 = c.flipX ? -1.0f : 0.0f, y0 = c.flipY ? -1.0f : 0.0f;  // the drawn square
        EXPECT_EQ(r.PixelAtWorld({x0 + 0.25f, y0 + 0.75f}), c.upperLeft);
        EXPECT_EQ(r.PixelAtWorld({x0 + 0.75f, y0 + 0.75f}), c.upperRight);
        EXPECT_EQ(r.PixelAtWorld({x0 + 0.25f, y0 + 0.25f}), c.lowerLeft);
        EXPECT_EQ(r.PixelAtWorld({x0 + 0.75f, y0 + 0.25f}), c.lowerRight);
        // The bounds have to follow the flip too, or they would describe the square on the other
        // side of the pivot.
        const Bounds b = sr->bounds();
        EXPECT_NEAR(b.min().x, x0, 1e-5f);
        EXPECT_NEAR(b.min().y, y0, 1e-5f);
        EXPECT_NEAR(b.max().x, x0 + 1, 1e-5f);
        EXPECT_NEAR(b.max().y, y0 + 1, 1e-5f);
    }
}

TEST_F(SpriteDrawTest, SpriteRectSelectsPartOfTheTexture) {
    // The top-right quadrant only: all green.
    auto sprite = Sprite::Create(QuadrantTexture(100), RectI{50, 0, 50, 50}, {0.5f, 0.5f}, 50);
    ASSERT_TRUE(sprite);
    AddSprite("part", sprite, {0, 0, 0});
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({-0.4f, 0.4f}), kGreen);
    EXPECT_EQ(r.PixelAtWorld({0.4f, -0.4f}), kGreen);
    EXPECT_EQ(r.PixelAtWorld({0.6f, 0}), kBlack);
}

TEST_F(SpriteDrawTest, DisabledOrInactiveRenderersDrawNothing) {
    SpriteRenderer* sr = AddSprite("square", WholeSprite(SolidTexture(100, 100, kRed)), {0, 0, 0});
    h.Step();
    // Fatal, because the black pixels checked below mean nothing unless the sprite was visible to
    // begin with.
    ASSERT_EQ(r.PixelAtWorld({0, 0}), kRed);
    sr->SetEnabled(false);
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kBlack);
    // The component is enabled again before its object is switched off, so each switch is tested
    // on its own.
    sr->SetEnabled(true);
    sr->gameObject().SetActive(false);
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kBlack);
    sr->gameObject().SetActive(true);
    h.Step();
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kRed);
    Destroy(&sr->gameObject());
    // Two frames, so the check holds even if the object is still drawn in the frame that destroys
    // it. The pointer sr must not be used from here on.
    h.Step(2);
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kBlack);
}

TEST_F(SpriteDrawTest, BoundsAreTheWorldBoxOfTheCorners) {
    // The art is 2 x 1 units with its pivot a quarter of the way along, so it reaches 0.5 left and
    // 1.5 right of x = 1, and 0.5 above and below y = 2.
    SpriteRenderer* sr = AddSprite("box", WholeSprite(SolidTexture(200, 100, kRed), {0.25f, 0.5f}), {1, 2, 0.5f});
    Bounds b = sr->bounds();
    EXPECT_NEAR(b.min().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.max().x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.min().y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.max().y, 2.5f, 1e-5f);
    EXPECT_NEAR(b.center.z, 0.5f, 1e-5f);
    // A quarter turn about the pivot: the box swaps its sides.
    sr->transform().SetEulerAngles({0, 0, 90});
    // The turn maps the local x range -0.5 to 1.5 onto y, giving 1.5 to 3.5. That is why 3.0 is
    // inside and 3.6 is not.
    b = sr->bounds();
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, 1.5f, 1e-4f);  // the long side now points up from 0.5 below
    EXPECT_TRUE(b.Contains({1.0f, 3.0f, -10.0f}));  // depth plays no part
    EXPECT_FALSE(b.Contains({1.0f, 3.6f, 0.5f}));

    // A renderer without a sprite still answers, with a box of no size, so callers need not check
    // for art first.
    sr->sprite = nullptr;
    b = sr->bounds();
    EXPECT_EQ(b.size(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine::testing
