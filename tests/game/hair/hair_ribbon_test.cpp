// A strand drawn as a ribbon: the line leaves the root at the strand's angle, is as long as the
// strand, hangs when the strand stands up, trails a turn and settles to exactly its rest shape;
// and drawing it changes nothing of the strand, its record or where the tools find it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/renderer.h"
#include "game/hair/hair_ribbon.h"
#include "game/hair/hair_wisp.h"
#include "hair_fixture.h"
#include "support/render_harness.h"

namespace tresselle::testing {
namespace {

constexpr float kDeg = 0.017453292f;

float Direction(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    return std::atan2(-d.x, d.y) / kDeg;
}

float AngleGap(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return std::fabs(d);
}

TEST(RibbonLine, StartsAtTheRootAtTheStrandsAngleAndIsExactlyAsLongAsTheStrand) {
    struct Case {
        Vec2 root;
        float angle, length, droop, lag;
    };
    const Case cases[] = {
        {{0, 0}, 180, 1.96f, 0, 0},         // hanging: a straight line down
        {{1.2f, 3.1f}, 0, 2.4f, 110, 0},    // standing up, drooping over its left
        {{-0.7f, 2.0f}, 250, 0.3f, -20, 0}, // a short stub
        {{0.4f, 1.0f}, 90, 1.5f, 60, -35},  // sideways, trailing a turn
    };
    for (const Case& c : cases) {
        std::vector<Vec2> line;
        RibbonLine(c.root, c.angle, c.length, c.droop, c.lag, HairRibbon::kSegments, line);
        ASSERT_EQ(line.size(), static_cast<std::size_t>(HairRibbon::kSegments + 1)) << c.angle;
        EXPECT_EQ(line.front(), c.root);
        EXPECT_LT(AngleGap(Direction(line[0], line[1]), c.angle), 1e-3f) << c.angle;
        float total = 0;
        for (std::size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
        EXPECT_NEAR(total, c.length, 1e-4f * c.length) << c.angle;
        // The turn grows along the strand towards the droop and lag at the tip.
        const float tipTurn = Direction(line[line.size() - 2], line.back()) - c.angle;
        const float s = static_cast<float>(HairRibbon::kSegments - 1) / HairRibbon::kSegments;
        EXPECT_LT(AngleGap(tipTurn, c.droop * std::pow(s, kDroopCurve) + c.lag * s * s), 1e-2f) << c.angle;
    }
}

TEST(RibbonLine, AStrandStandingUpArcsOverAndHangsAtTheTip) {
    struct Case {
        float angle;
        int side;
        float tipX;  // which way the tip ends up: -1 left of the root, +1 right
    };
    const Case cases[] = {{0, 1, -1}, {0, -1, 1}, {20, 1, -1}, {-25, -1, 1}, {340, -1, 1}, {15, -1, 1}};
    for (const Case& c : cases) {
        const float droop = RibbonDroop(c.angle, 2.0f, c.side);
        std::vector<Vec2> line;
        RibbonLine({0, 0}, c.angle, 2.0f, droop, 0, HairRibbon::kSegments, line);
        const Vec2 tip = line.back(), before = line[line.size() - 2];
        // The last piece points downwards, the tip lies below the highest point and to its side.
        EXPECT_LT(tip.y - before.y, 0.0f) << c.angle << " side " << c.side;
        float top = 0;
        for (Vec2 p : line) top = std::max(top, p.y);
        EXPECT_LT(tip.y, top - 0.2f) << c.angle;
        EXPECT_GT(tip.x * c.tipX, 0.3f) << c.angle << " side " << c.side;
    }
    // A hanging strand keeps hanging; one slightly off only eases towards straight down.
    EXPECT_EQ(RibbonDroop(180, 2.0f, 1), 0.0f);
    EXPECT_GT(RibbonDroop(160, 2.0f, -1), 0.0f);
    EXPECT_LT(RibbonDroop(160, 2.0f, -1), 20.0f);
    // Longer strands droop more, never more than the way to hanging.
    EXPECT_GT(std::fabs(RibbonDroop(60, 2.5f, 1)), std::fabs(RibbonDroop(60, 0.5f, 1)));
    EXPECT_LE(std::fabs(RibbonDroop(60, 50.0f, 1)), 120.0f);
    EXPECT_LT(std::fabs(RibbonDroop(60, 0.5f, 1)), 0.8f * 120.0f);
}

TEST(StrandShade, EachStrandKeepsItsOwnSlightShadeAndNeighboursDiffer) {
    int differentFromNext = 0;
    for (int id = 0; id < 200; ++id) {
        const float s = StrandShade(id);
        EXPECT_EQ(s, StrandShade(id));
        EXPECT_GE(s, 0.86f);
        EXPECT_LE(s, 1.0f);
        differentFromNext += std::fabs(s - StrandShade(id + 1)) > 0.01f;
    }
    EXPECT_GT(differentFromNext, 150);
}

TEST(WispLine, AFallingWispTurnsAboutItsMiddleKeepingItsLengthAndFadesAsItDrops) {
    struct Case {
        float angle, spin, age;
    };
    const Case cases[] = {{180, 100, 0}, {180, 100, 0.5f}, {200, -80, 1.2f}, {30, 140, 2.0f}};
    for (const Case& c : cases) {
        std::vector<Vec2> line;
        const Vec2 centre(0.4f, -1.0f);
        WispLine(centre, c.angle, 0.6f, c.spin, c.age, HairWisp::kSegments, line);
        ASSERT_EQ(line.size(), static_cast<std::size_t>(HairWisp::kSegments + 1));
        EXPECT_EQ(line[HairWisp::kSegments / 2], centre);
        float total = 0;
        for (std::size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
        EXPECT_NEAR(total, 0.6f, 1e-4f);
        // From its first point to its last it points the way it has turned to by now, within
        // the sway, which bends both halves alike and so leaves the chord's direction alone.
        EXPECT_LT(AngleGap(Direction(line.front(), line.back()), c.angle + c.spin * c.age), 1.0f) << c.age;
    }
    EXPECT_EQ(WispOpacity(0.0f), 1.0f);
    EXPECT_NEAR(WispOpacity(HairWisp::kFadeDistance / 2), 0.5f, 1e-6f);
    EXPECT_EQ(WispOpacity(HairWisp::kFadeDistance), 0.0f);
    EXPECT_EQ(WispOpacity(-1.0f), 1.0f);  // a hop upwards keeps it whole
}

class HairRibbonScene : public HairScene {
protected:
    engine::testing::OffscreenRenderer renderer{180, 320};
    std::vector<HairRibbon*> ribbons;

    void BuildWithRibbons(const std::vector<StrandSpec>& specs) {
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        BuildScene(specs);
        h.Build([&] {
            for (Hair* s : strands) {
                auto* r = s->gameObject().AddComponent<HairRibbon>();
                r->thisRenderer = s->thisRenderer;
                ribbons.push_back(r);
            }
        });
        h.Step();
    }
    std::vector<Vec2> RestLine(int i) {
        const engine::Mat4& m = T(i).localToWorldMatrix();
        const Vec2 y(m[1].x, m[1].y);
        const float length = S(i)->thisRenderer->sprite->size().y * glm::length(y);
        const float angle = std::atan2(-y.x, y.y) / kDeg;
        std::vector<Vec2> line;
        RibbonLine(Vec2(m[3].x, m[3].y), angle, length, RibbonDroop(angle, length, ribbons[i]->side), 0,
                   HairRibbon::kSegments, line);
        return line;
    }
};

TEST_F(HairRibbonScene, ATurnTrailsThenSettlesToExactlyTheRestShapeAndTheFrameStaysStill) {
    BuildWithRibbons({StrandSpec{{-0.5f, 1.0f, 0}, 180, 1.0f}});
    EXPECT_TRUE(ribbons[0]->settled());
    EXPECT_EQ(S(0)->thisRenderer->spine, RestLine(0));

    // Blown up and over in one frame: the tip lags behind the turn.
    T(0).SetLocalEulerAngles(Vec3(0, 0, 100));
    h.Step();
    EXPECT_FALSE(ribbons[0]->settled());
    EXPECT_GT(ribbons[0]->lag(), 20.0f);  // the turn went down (negative); the tip stays behind
    EXPECT_NE(S(0)->thisRenderer->spine, RestLine(0));

    // It swings past and back, each swing smaller, and then it is at rest for good.
    std::vector<float> swings{std::fabs(ribbons[0]->lag())};  // the largest lag of each swing
    int frames = 0;
    while (!ribbons[0]->settled() && frames < 600) {
        const float before = ribbons[0]->lag();
        h.Step();
        ++frames;
        const float now = ribbons[0]->lag();
        if (now != 0.0f && (before > 0) != (now > 0)) swings.push_back(0.0f);
        swings.back() = std::max(swings.back(), std::fabs(now));
    }
    ASSERT_GE(swings.size(), 2u);  // it swung past rest at least once
    for (std::size_t k = 1; k < swings.size(); ++k) EXPECT_LT(swings[k], swings[k - 1]) << "swing " << k;
    EXPECT_LT(frames, 240);  // within four seconds at 60 a second
    EXPECT_EQ(ribbons[0]->lag(), 0.0f);
    EXPECT_EQ(ribbons[0]->lagSpeed(), 0.0f);
    EXPECT_EQ(S(0)->thisRenderer->spine, RestLine(0));

    // Settled: the next frames look exactly like the last, so none is drawn again.
    h.Step();
    const auto skipped = engine::Renderer::stats().skipped;
    h.Step(5);
    EXPECT_EQ(engine::Renderer::stats().skipped, skipped + 5);
}

TEST_F(HairRibbonScene, DrawingTheRibbonChangesNeitherTheStrandNorItsRecordNorItsHitTest) {
    BuildWithRibbons({StrandSpec{{-0.6f, 1.2f, 0}, 180, 1.0f}, StrandSpec{{0.6f, 1.2f, 0}, 200, 0.8f}});
    // Blow both up with the drier, so that they bend and swing while drawn.
    Select(Tool::HairDrier);
    Press({0.0f, 0.2f});
    for (int i = 0; i < 20; ++i) Move({0.1f * static_cast<float>(i % 3), 0.2f});
    Lift();
    Select(Tool::None);
    const CharacterData record = Record();
    std::vector<engine::Mat4> poses;
    for (int i = 0; i < 2; ++i) poses.push_back(T(i).localToWorldMatrix());
    // Where the tools find the strands: on a grid of points around the head.
    const auto hits = [&] {
        std::vector<bool> out;
        for (int i = 0; i < 2; ++i)
            for (float x = -2.0f; x <= 2.0f; x += 0.25f)
                for (float y = -1.0f; y <= 4.0f; y += 0.25f) {
                    out.push_back(S(i)->IsWithinBoundingBox(Vec3(x, y, 0), false));
                    out.push_back(S(i)->IsWithinBoundingBox(Vec3(x, y, 0), true));
                }
        return out;
    };
    const std::vector<bool> before = hits();
    ASSERT_FALSE(ribbons[0]->settled());
    ASSERT_NE(S(0)->thisRenderer->spine, RestLine(0));
    h.Step(120);
    EXPECT_TRUE(ribbons[0]->settled());
    EXPECT_EQ(Record(), record);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(T(i).localToWorldMatrix(), poses[static_cast<std::size_t>(i)]);
    EXPECT_EQ(hits(), before);
    // The hit test is the straight strand's: its tip marker sits at the straight tip.
    const Vec3 tip = S(0)->bound2->position();
    const Vec3 straightTip = T(0).position() + T(0).up() * (Length(0) * 1.96f);
    ExpectVec(tip, straightTip, 1e-3f);
}

TEST_F(HairScene, ACutPieceTumblesAndFadesAsItFalls) {
    BuildScene({StrandSpec{{1, 1, 0}, 180, 1.0f}});
    Select(Tool::Scissor);
    Press({1, -0.2f});
    Lift();
    const std::vector<engine::SceneObject*> pieces = FallingPieces();
    ASSERT_EQ(pieces.size(), 1u);
    auto* r = pieces[0]->GetComponent<engine::SpriteRenderer>();
    auto* wisp = pieces[0]->GetComponent<HairWisp>();
    ASSERT_NE(wisp, nullptr);
    ASSERT_EQ(r->spine.size(), static_cast<std::size_t>(HairWisp::kSegments + 1));
    const float y0 = pieces[0]->transform().position().y;
    EXPECT_EQ(r->shade.w, 1.0f);
    const Vec2 chord0 = r->spine.back() - r->spine.front();
    float lastAlpha = r->shade.w;
    for (int i = 0; i < 40; ++i) {
        h.Step();
        EXPECT_LE(r->shade.w, lastAlpha);
        lastAlpha = r->shade.w;
    }
    const float dropped = y0 - pieces[0]->transform().position().y;
    ASSERT_GT(dropped, 1.0f);
    EXPECT_NEAR(r->shade.w, WispOpacity(dropped), 0.05f);
    EXPECT_LT(r->shade.w, 0.8f);
    // The piece itself hangs at its tilt; only its drawing has turned over.
    const Vec2 chord = r->spine.back() - r->spine.front();
    EXPECT_GT(AngleGap(Direction({0, 0}, chord), Direction({0, 0}, chord0)), 20.0f);
    // The colour it was given stays its own.
    EXPECT_EQ(r->color, S(0)->hairColor);
}

}  // namespace
}  // namespace tresselle::testing
