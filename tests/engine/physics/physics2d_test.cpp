/*
 * Checks the 2D physics queries, namely directed and zero-length rays and point and circle
 * overlaps, against small scenes of box and circle colliders. Tests place colliders in the global
 * world through the fixture's helpers, call Physics2D directly and compare the collider pointers,
 * distances and points that come back. Where several colliders match equally, the expected order
 * is the order in which they were enabled, so the sequence of creation and enabling calls matters.
 * Transforms and sizes are changed with no scene step before the next query, so queries have to
 * see the current values.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

class Physics2DTest : public ::testing::Test {
protected:
    // The size is assigned after AddComponent, so a query must use the collider's present size and
    // not one captured when the component was added.
    BoxCollider2D* Box(Vec2 at, Vec2 size, const std::string& tag = "Untagged", Transform* parent = nullptr) {
        SceneObject* o = World::Get().Create("box", parent);
        o->SetTag(tag);
        o->transform().SetPosition(Vec3(at, 0));
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size = size;
        return c;
    }
    CircleCollider2D* Circle(Vec2 at, float radius, const std::string& tag = "Untagged") {
        SceneObject* o = World::Get().Create("circle");
        o->SetTag(tag);
        o->transform().SetPosition(Vec3(at, 0));
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = radius;
        return c;
    }
    // GoogleTest constructs a new fixture for each test, so no harness is carried from one test to
    // the next.
    SceneHarness h;
};

TEST_F(Physics2DTest, PointRayHitsWhatLiesUnderThePointAndReadsItsTag) {
    Box({0, 4}, {2, 1}, "Shower");
    Circle({3, 0}, 1.0f, "SwipeArea");
    struct Case {
        Vec2 point;
        const char* tag;  // nullptr: nothing there
    };
    // The box spans x -1..1 and y 3.5..4.5 with its border included. For the circle, (3.7, 0.7) is
    // about 0.99 from the centre and inside, while (3.72, 0.72) is about 1.02 away and outside.
    const Case cases[] = {
        {{0, 4}, "Shower"},      {{0.99f, 4.49f}, "Shower"}, {{1.0f, 4.5f}, "Shower"},  // on the corner
        {{1.01f, 4}, nullptr},   {{0, 4.51f}, nullptr},      {{3, 0}, "SwipeArea"},
        {{3.7f, 0.7f}, "SwipeArea"}, {{3.72f, 0.72f}, nullptr}, {{-5, -5}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        // A zero direction turns the ray into a point test, which must agree with OverlapPoint on
        // both hits and misses.
        const RaycastHit2D hit = Physics2D::Raycast(c.point, {0, 0});
        if (!c.tag) {
            EXPECT_FALSE(hit);
            EXPECT_EQ(Physics2D::OverlapPoint(c.point), nullptr);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->tag(), c.tag);
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_EQ(hit.point, c.point);
        EXPECT_EQ(Physics2D::OverlapPoint(c.point), hit.collider);
    }
}

TEST_F(Physics2DTest, RayReportsTheNearestColliderWithinItsDistance) {
    // The farther box is created first, so returning the first match in enabling order would fail
    // here.
    auto* far = Box({6, 0}, {2, 2}, "far");
    auto* near = Circle({2, 0}, 0.5f, "near");

    RaycastHit2D hit = Physics2D::Raycast({-1, 0}, {10, 0});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    // The circle's left edge is at x = 2 - 0.5 = 1.5, which is 2.5 from the start at -1. The
    // direction has length 10, so this also shows that distance is in world units and not a
    // multiple of the direction.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-5);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-5);

    // These two limits bracket the hit at 2.5: a ray of 2.4 stops short, and one of exactly 2.5
    // still counts.
    EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {1, 0}, 2.4f));
    EXPECT_TRUE(Physics2D::Raycast({-1, 0}, {1, 0}, 2.5f));
    EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {-1, 0}));  // pointing away
    EXPECT_FALSE(Physics2D::Raycast({-1, 3}, {1, 0}));   // passing above both

    // With the circle inactive the ray goes on to the box's left face at x = 5, 6 units from the
    // start.
    near->gameObject().SetActive(false);
    hit = Physics2D::Raycast({-1, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-5);

    // A slanted ray onto the box's lower-left corner region.
    hit = Physics2D::Raycast({3, -3}, {1, 1});
    ASSERT_TRUE(hit);
    // Moving 2 along each axis from (3, -3) reaches the corner (5, -1) exactly, a distance of
    // sqrt(4 + 4).
    EXPECT_NEAR(hit.point.x, 5.0f, 1e-4);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-4);
    EXPECT_NEAR(hit.distance, std::sqrt(8.0f), 1e-4);
}

TEST_F(Physics2DTest, RayStartingInsideHitsAtDistanceZero) {
    auto* box = Box({0, 0}, {4, 4}, "inside");
    Circle({0, 0}, 0.5f, "small");  // enabled later, also contains the origin
    // The start lies about 0.22 from the origin, inside both shapes, so both are at distance zero
    // and the direction must not affect the result.
    for (Vec2 dir : {Vec2(1, 0), Vec2(0, -1), Vec2(3, 7)}) {
        const RaycastHit2D hit = Physics2D::Raycast({0.2f, 0.1f}, dir);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider, box);  // ties go to the one enabled first
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_EQ(hit.point, Vec2(0.2f, 0.1f));
    }
    auto* c = Circle({5, 5}, 1.0f, "c");
    // The start is inside the circle, so the distance is zero and not the 1.5 to where the ray
    // would leave it at x = 4.
    const RaycastHit2D hit = Physics2D::Raycast({5.5f, 5}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, c);
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(Physics2DTest, RotationAndScaleOfTheObjectAndItsParentsApply) {
    SceneObject* parent = World::Get().Create("parent");
    parent->transform().SetPosition({1, 1, 0});
    parent->transform().SetLocalScale({2, 1, 1});
    // A 2 x 1 box turned 90 degrees inside a parent stretched twice in x, shifted along its own
    // x (now up) by its offset: world x 0..2, y 0.5..2.5.
    auto* box = Box({0, 0}, {2, 1}, "turned", &parent->transform());
    // The helper placed the box at the world origin, so it is moved here onto the parent's origin
    // at (1, 1).
    box->transform().SetLocalPosition({0, 0, 0});
    box->transform().SetLocalEulerAngles({0, 0, 90});
    // Before rotation the box spans x -0.5..1.5 and y -0.5..0.5. The turn swaps the axes, the
    // parent then doubles the new x to -1..1, and its position adds (1, 1).
    box->offset = {0.5f, 0};

    EXPECT_TRUE(Physics2D::OverlapPoint({1, 1}));
    EXPECT_TRUE(Physics2D::OverlapPoint({1.95f, 2.45f}));
    EXPECT_TRUE(Physics2D::OverlapPoint({0.05f, 0.55f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({2.05f, 1}));
    EXPECT_FALSE(Physics2D::OverlapPoint({1, 2.55f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({1, 0.45f}));

    const RaycastHit2D down = Physics2D::Raycast({1, 5}, {0, -1});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down.distance, 2.5f, 1e-4);
    const RaycastHit2D across = Physics2D::Raycast({-3, 2}, {1, 0});
    ASSERT_TRUE(across);
    EXPECT_NEAR(across.point.x, 0.0f, 1e-4);

    // A 45-degree diamond: the corner sticks out beyond the unrotated box.
    auto* diamond = Box({10, 0}, {2, 2}, "diamond");
    diamond->transform().SetEulerAngles({0, 0, 45});
    // The diamond's half diagonal is sqrt(2), about 1.41, so 1.4 along the axis is inside. At
    // (0.9, 0.9) the offsets add up to 1.8, past the slanted side, though the unrotated box would
    // contain it.
    EXPECT_TRUE(Physics2D::OverlapPoint({10 + 1.4f, 0}));
    EXPECT_FALSE(Physics2D::OverlapPoint({10 + 0.9f, 0.9f}));

    // Circles keep their shape and take the larger scale factor.
    auto* circle = Circle({-10, 0}, 0.5f, "round");
    circle->transform().SetLocalScale({3, 1, 1});
    EXPECT_FLOAT_EQ(circle->worldRadius(), 1.5f);
    // Probing along y, the axis that was not scaled, shows that the radius grew in both
    // directions.
    EXPECT_TRUE(Physics2D::OverlapPoint({-10, 1.45f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({-10, 1.55f}));

    // Squashed flat, a box covers nothing.
    diamond->transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(Physics2D::OverlapPoint({10, 0}));
    EXPECT_FALSE(Physics2D::OverlapCircle({10, 0}, 0.5f));
}

TEST_F(Physics2DTest, CircleOverlapFindsEveryShapeItTouches) {
    auto* box = Box({0, 0}, {2, 2}, "box");
    auto* circle = Circle({3, 0}, 0.5f, "circle");

    // The query centre is 0.5 from the box's right edge and 1.0 from the circle, so radii of 0.49
    // and 0.51 fall on either side of first contact.
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.49f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.51f), box);
    // At x = 1.75 both gaps are 0.75, so a radius of 0.76 reaches both shapes.
    EXPECT_EQ(Physics2D::OverlapCircleAll({1.75f, 0}, 0.76f), (std::vector<Collider2D*>{box, circle}));
    // Near a corner the distance is to the corner, not to the edges' lines.
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 1.5f}, 0.70f), nullptr);
    // The corner (1, 1) is sqrt(0.5), about 0.707, away, while each edge's line is only 0.5 away.
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 1.5f}, 0.72f), box);
    // A query circle wholly inside a shape overlaps it.
    EXPECT_EQ(Physics2D::OverlapCircle({0.1f, 0.1f}, 0.1f), box);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({10, 10}, 1.0f).empty());
    EXPECT_EQ(Physics2D::OverlapPointAll({3, 0}), (std::vector<Collider2D*>{circle}));
}

TEST_F(Physics2DTest, DisabledInactiveAndDestroyedCollidersAreIgnored) {
    auto* box = Box({0, 0}, {2, 2}, "box");
    SceneObject* parent = World::Get().Create("parent");
    auto* child = Box({0, 0}, {1, 1}, "child", &parent->transform());

    box->SetEnabled(false);
    // Both boxes cover the origin and the disabled one came first, so getting the child proves
    // that the other was skipped.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), child);
    parent->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}));
    EXPECT_FALSE(Physics2D::OverlapCircle({0, 0}, 3.0f));

    // Enabled again, the box comes back, after the child in enabling order.
    parent->SetActive(true);
    box->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{child, box}));

    // A step runs before the query, so nothing is asserted about the collider between Destroy and
    // that step.
    Destroy(&box->gameObject());
    h.Step();
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{child}));
}

}  // namespace
