// The particle emitter in a running scene: how many particles it makes, how long they live,
// stopping, simulation space, aim, determinism and what it draws.
#include "engine/particles/particle_emitter.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "support/harness.h"
#include "support/render_harness.h"

namespace engine {
namespace {

using testing::SceneHarness;

// Builds one emitter in a scene and returns a pointer to it, which is good only while its object
// exists. The long lifetime is set before setup runs, so a test can override it; whatever setup
// leaves alone keeps the emitter's defaults.
ParticleEmitter* MakeEmitter(SceneHarness& h, const std::function<void(ParticleEmitter&)>& setup) {
    ParticleEmitter* e = nullptr;
    h.Build([&] {
        e = World::Get().Create("Emitter")->AddComponent<ParticleEmitter>();
        e->startLifetime = 100;  // nothing dies unless a test says so
        setup(*e);
    });
    return e;
}

TEST(ParticleEmitter, EmitsItsRateAndBurstsOverAFixedTime) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        int maxParticles;
        double seconds;
        // Particles counted at the end of the run, which equals those emitted because each lives
        // 100 s.
        int expected;
    };
    // Expected counts follow from the settings. Bursts that repeat: cycles of 1 s start at 0, 1
    // and 2 within 2.5 s, so 3 times 4 is 12. No looping: one second at rate 10 plus the burst of
    // 2 is 12, however long the run goes on. The cap: the burst of 50 alone already goes past 30.
    const Case cases[] = {
        {"rate alone", 10, {}, 5, true, 1000, 1.0, 10},
        {"fractional rate", 2.5f, {}, 5, true, 1000, 2.0, 5},
        {"bursts within one cycle", 0, {{0, 5}, {0.5f, 3}}, 5, true, 1000, 1.0, 8},
        {"bursts repeat each cycle", 0, {{0, 4}}, 1, true, 1000, 2.5, 12},
        {"rate and bursts add up", 10, {{0.25f, 7}}, 5, true, 1000, 1.0, 17},
        {"a cycle that does not loop ends", 10, {{0, 2}}, 1, false, 1000, 3.0, 12},
        {"the cap holds", 100, {{0, 50}}, 5, true, 30, 1.0, 30},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so particles and time from one do not reach the next.
        SceneHarness h;
        ParticleEmitter* e = MakeEmitter(h, [&](ParticleEmitter& em) {
            em.rateOverTime = c.rate;
            em.bursts = c.bursts;
            em.duration = c.duration;
            em.looping = c.looping;
            em.maxParticles = c.maxParticles;
            em.Play();
        });
        h.Advance(c.seconds);
        EXPECT_EQ(e->particleCount(), c.expected) << c.name;
    }
}

TEST(ParticleEmitter, NonLoopingCycleStopsPlayingAtItsEnd) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.duration = 0.5f;
        em.looping = false;
        em.Play();
    });
    h.Advance(0.4);
    EXPECT_TRUE(e->IsPlaying());
    h.Advance(0.2);
    // 0.6 s have passed, beyond the 0.5 s cycle. The emitter is still alive because its particles
    // last 100 s, so playing and being alive are separate states.
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_TRUE(e->IsAlive());
    e->Play();  // a new cycle
    h.Advance(0.5);
    // No rate is set in this test, so the expected 10 rests on the emitter's default.
    EXPECT_EQ(e->particleCount(), 10);
}

TEST(ParticleEmitter, ParticlesDieAtTheEndOfTheirLifetime) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.rateOverTime = 0;
        em.bursts = {{0, 20}};
        // Each particle draws its own lifetime from this range. At 0.25 s none can be dead, at
        // 0.45 s, the middle of the range, some are, and by 0.65 s all are.
        em.startLifetime = {0.3f, 0.6f};
        em.Play();
    });
    h.Advance(0.25);
    EXPECT_EQ(e->particleCount(), 20);
    h.Advance(0.2);
    const int some = e->particleCount();
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 20);
    // Dead particles leave the list, so whatever is still in it must be younger than its lifetime.
    for (const Particle& p : e->particles()) EXPECT_LT(p.age, p.lifetime);
    h.Advance(0.2);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_TRUE(e->IsPlaying());  // still in its cycle, just nothing to emit
}

TEST(ParticleEmitter, StopEndsEmissionButLetsLiveParticlesFinish) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.rateOverTime = 20;
        em.startLifetime = 1.0f;
        em.Play();
    });
    h.Advance(0.5);
    const int live = e->particleCount();
    // 0.5 s at 20 per second.
    ASSERT_EQ(live, 10);
    e->Stop();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_TRUE(e->IsAlive());
    // At 0.8 s even the oldest particle is under its 1 s lifetime. The 0.75 s that follow lead to
    // 1.55 s, by which time the last ones, born before 0.5 s, are dead too.
    h.Advance(0.3);
    EXPECT_EQ(e->particleCount(), live);  // none new, none dead yet
    h.Advance(0.75);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->IsAlive());
}

TEST(ParticleEmitter, DeactivatingStopsAndClears) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) { em.Play(); });
    h.Advance(0.5);
    ASSERT_GT(e->particleCount(), 0);
    e->gameObject().SetActive(false);
    // Checked without a step in between: the particles go inside SetActive itself.
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->IsPlaying());
    e->gameObject().SetActive(true);
    h.Advance(0.5);
    // Activating brings the object back but does not call Play, so half a second passes without a
    // particle.
    EXPECT_EQ(e->particleCount(), 0);  // it does not start again by itself
}

TEST(ParticleEmitter, WorldParticlesStayBehindWhileLocalOnesFollowTheEmitter) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        SceneHarness h;
        ParticleEmitter* e = MakeEmitter(h, [&](ParticleEmitter& em) {
            em.simulationSpace = space;
            em.rateOverTime = 0;
            em.bursts = {{0, 1}};
            // With no speed and a point shape the particle has no motion of its own, so a change
            // in its position can come only from moving the emitter.
            em.startSpeed = 0;
            em.shape = ParticleShape::Point;
            em.transform().SetPosition({1, 1, 0});
            em.Play();
        });
        // The burst at time 0 needs a frame to come out, and the emitter must not move before the
        // particle exists.
        h.Step();
        ASSERT_EQ(e->particleCount(), 1);
        const Vec3 start = e->WorldPosition(e->particles()[0]);
        EXPECT_NEAR(start.x, 1, 1e-5f);
        e->transform().SetPosition({3, -1, 0});
        h.Step();
        const Vec3 now = e->WorldPosition(e->particles()[0]);
        // A world particle keeps the place where it was born, while a local one is carried along
        // by the emitter's new position.
        const Vec3 expected = space == SimulationSpace::World ? Vec3(1, 1, 0) : Vec3(3, -1, 0);
        EXPECT_NEAR(now.x, expected.x, 1e-5f);
        EXPECT_NEAR(now.y, expected.y, 1e-5f);
    }
}

TEST(ParticleEmitter, GravityBendsTheFlight) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.rateOverTime = 0;
        em.bursts = {{0, 1}};
        // No spread, so the particle leaves straight up and x has to stay 0.
        em.angle = 0;
        em.startSpeed = 2;
        em.gravity = {0, -4};
        em.Play();
    });
    // Lets the burst come out first, so the half second that follows is nearly all flight time.
    h.Step();
    h.Advance(0.5);
    const Particle& p = e->particles().at(0);
    // 2 - 4 * 0.5 = 0, the top of the arc. The height there is 1 up from the speed less 0.5 from
    // gravity. The tolerances leave room for the flight being worked out frame by frame.
    EXPECT_NEAR(p.velocity.y, 2 - 4 * 0.5f, 0.02f);
    EXPECT_NEAR(p.position.y, 2 * 0.5f - 0.5f * 4 * 0.25f, 0.05f);  // 0.5 up
    EXPECT_NEAR(p.position.x, 0, 1e-5f);
}

// The cone flies along local +y turned by shapeRotation and then by the object's rotation,
// and only the screen-plane part of that is seen. This is how an effect can be aimed by an
// x turn alone: a parent turned -90 about y and a shape turned 90 about x make the object's
// x angle a point the stream at a + 180 degrees on screen.
TEST(ParticleEmitter, ConeAimsAlongItsTurnedAxis) {
    struct Case {
        Vec3 parentEuler, shapeEuler, localEuler;
        float expectedDegrees;
    };
    // The first row shows that no turn at all means straight up, 90 degrees. In the rows with a
    // turned parent the local x angle a gives a + 180: -90 gives 90, and 45 - 180 gives 45.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 90},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 90}, 180},
        {{0, 0, 0}, {0, 0, -30}, {0, 0, 0}, 60},
        {{0, -90, 0}, {90, 0, 0}, {-90, 0, 0}, 90},
        {{0, -90, 0}, {90, 0, 0}, {-180, 0, 0}, 0},
        {{0, -90, 0}, {90, 0, 0}, {45 - 180, 0, 0}, 45},
        {{0, -90, 0}, {90, 0, 0}, {-45 - 180, 0, 0}, -45},
    };
    for (const Case& c : cases) {
        SceneHarness h;
        ParticleEmitter* e = nullptr;
        h.Build([&] {
            SceneObject* parent = World::Get().Create("Parent");
            // All turns are set before Play, so the particle is born with the final direction.
            parent->transform().SetLocalEulerAngles(c.parentEuler);
            e = World::Get().Create("Emitter", &parent->transform())->AddComponent<ParticleEmitter>();
            e->transform().SetLocalEulerAngles(c.localEuler);
            e->shapeRotation = c.shapeEuler;
            e->angle = 0;
            e->rateOverTime = 0;
            e->bursts = {{0, 1}};
            e->Play();
        });
        h.Step();
        ASSERT_EQ(e->particleCount(), 1);
        const Vec3 v = e->particles()[0].velocity;
        // The first row has no turn and reads 1, so that is the default speed. The same length in
        // the other rows shows that none of the flight is lost into z.
        EXPECT_NEAR(std::hypot(v.x, v.y), 1.0f, 1e-4f);
        // Comparing cosine and sine avoids the jump at 180 degrees, where an angle could read as
        // 180 or as -180.
        EXPECT_NEAR(std::cos(c.expectedDegrees * kDeg2Rad), v.x, 1e-4f) << c.expectedDegrees;
        EXPECT_NEAR(std::sin(c.expectedDegrees * kDeg2Rad), v.y, 1e-4f) << c.expectedDegrees;
    }
}

TEST(ParticleEmitter, ShapesStartParticlesWhereTheySay) {
    SceneHarness h;
    ParticleEmitter *circle = nullptr, *cone = nullptr;
    h.Build([&] {
        circle = World::Get().Create("Circle")->AddComponent<ParticleEmitter>();
        circle->shape = ParticleShape::Circle;
        circle->radius = 0.5f;
        cone = World::Get().Create("Cone")->AddComponent<ParticleEmitter>();
        cone->shape = ParticleShape::Cone;
        cone->radius = 0.3f;
        cone->angle = 20;
        for (ParticleEmitter* e : {circle, cone}) {
            e->startSpeed = 1;
            // Makes the particles at once, without Play. No frame is run before the checks, so
            // they see places and velocities as they were at birth.
            e->Emit(200);
        }
    });
    for (const Particle& p : circle->particles()) {
        const float r = std::hypot(p.position.x, p.position.y);
        EXPECT_LE(r, 0.5f + 1e-5f);
        // Close to the centre the direction outwards is too poorly defined to test. Elsewhere a
        // positive dot product of velocity and position means the particle moves away from the
        // centre.
        if (r > 1e-3f) {
            EXPECT_GT(p.velocity.x * p.position.x + p.velocity.y * p.position.y, 0);  // outwards
        }
    }
    for (const Particle& p : cone->particles()) {
        // The cone starts its particles on a flat line, up to the radius to each side in x and at
        // 0 in y.
        EXPECT_LE(std::abs(p.position.x), 0.3f + 1e-5f);
        EXPECT_NEAR(p.position.y, 0, 1e-6f);
        const float deg = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
        // An angle of 20 spreads the flight to both sides of straight up: 90 - 20 = 70 and 90 + 20
        // = 110.
        EXPECT_GE(deg, 70 - 1e-3f);
        EXPECT_LE(deg, 110 + 1e-3f);
    }
}

// Runs a fixed scene for one second from the given seed and returns x, y and size of each live
// particle, with the size in the z slot. Lifetime, speed, size and place are ranges, so the result
// depends on many random draws.
std::vector<Vec3> RunSeeded(std::uint64_t seed) {
    testing::HarnessOptions o;
    o.seed = seed;
    SceneHarness h(o);
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.rateOverTime = 30;
        em.bursts = {{0.1f, 5}};
        em.startLifetime = {0.4f, 0.9f};
        em.startSpeed = {0.5f, 2};
        em.startSize = {0.1f, 0.3f};
        em.shape = ParticleShape::Circle;
        em.radius = 0.4f;
        em.gravity = {0, -1};
        em.Play();
    });
    h.Advance(0.5);
    // Moving the emitter half way makes particles from before and after the move start at
    // different places, so the timing of emission shows in the result too.
    e->transform().SetPosition({1, 0, 0});
    h.Advance(0.5);
    std::vector<Vec3> out;
    for (const Particle& p : e->particles()) out.push_back({p.position.x, p.position.y, p.size});
    return out;
}

TEST(ParticleEmitter, SameSeedGivesTheSameParticles) {
    const auto a = RunSeeded(42);
    const auto b = RunSeeded(42);
    const auto c = RunSeeded(43);
    // Two empty lists would be equal and prove nothing about the seed.
    ASSERT_FALSE(a.empty());
    // Exact comparison of floats is intended: the same seed must lead to the same values to the
    // last bit.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleEmitter, SubmitsOneWorldQuadPerVisibleParticle) {
    SceneHarness h;
    ParticleEmitter* e = MakeEmitter(h, [](ParticleEmitter& em) {
        em.sortingLayer = 2;
        em.sortingOrder = 7;
        em.startSize = 0.5f;
        em.startLifetime = 1.0f;
        em.startColor = {1, 0, 0, 1};
        em.sizeOverLifetime = {{0, 1}, {1, 0}};
        em.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
        em.transform().SetPosition({0, 0, 2});
        // Emit without Play makes exactly these three and starts no cycle, so no others join them
        // before the check.
        em.Emit(3);
    });
    h.Advance(0.5);
    DrawList list;
    e->Submit(list);
    // All particles of the emitter go into a single draw item.
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& item = list.items()[0];
    EXPECT_EQ(item.space, DrawSpace::World);
    EXPECT_EQ(item.sortingLayer, 2);
    EXPECT_EQ(item.sortingOrder, 7);
    // The depth is the emitter's z position.
    EXPECT_FLOAT_EQ(item.depth, 2);
    EXPECT_EQ(item.texture, ParticleEmitter::DotTexture().get());
    // Three quads of 4 corners each, and 6 indices each for two triangles, which makes 18.
    ASSERT_EQ(item.vertices.size(), 12u);
    EXPECT_EQ(item.indices.size(), 18u);
    // Half way through life: half the size and half the alpha.
    const float width = item.vertices[1].position.x - item.vertices[0].position.x;
    // The start size 0.5 times the curve's 0.5 at half life is 0.25. This relies on the first two
    // vertices being the ends of a horizontal edge.
    EXPECT_NEAR(width, 0.25f, 0.01f);
    EXPECT_NEAR(item.vertices[0].color.w, 0.5f, 0.02f);
    // The start colour has no green, and the white of the colour curve multiplies it, so it stays
    // 0.
    EXPECT_FLOAT_EQ(item.vertices[0].color.y, 0);

    h.Advance(0.6);  // all dead: nothing to submit
    DrawList empty;
    e->Submit(empty);
    // With no particles alive no item is added at all, not even an empty one.
    EXPECT_TRUE(empty.items().empty());
}

TEST(ParticleEmitter, DrawsSoftDotsIntoTheFrame) {
    SceneHarness h;
    testing::OffscreenRenderer r;
    // Without a working renderer the pixel checks would mean nothing, so the test ends here and
    // prints the reason.
    ASSERT_TRUE(r.ok()) << r.error();
    ParticleEmitter* e = nullptr;
    h.Build([&] {
        World::Get().Create("Camera")->AddComponent<Camera>();
        e = World::Get().Create("Sparkle")->AddComponent<ParticleEmitter>();
        e->transform().SetPosition({1, 2, 0});
        e->startColor = {0, 0, 1, 1};
        e->startSize = 1.0f;
        // Keeps the dot on the point where the pixels are read.
        e->startSpeed = 0;
        e->startLifetime = 10;
        e->shape = ParticleShape::Point;
        e->Emit(1);
    });
    // The frame is drawn during this step, and the pixels below are read from it.
    h.Step();
    const testing::Rgb centre = r.PixelAtWorld({1, 2});
    EXPECT_TRUE(centre.Near({0, 0, 255}, 40)) << centre;
    const testing::Rgb away = r.PixelAtWorld({-1, -2});
    EXPECT_FALSE(away.Near({0, 0, 255}, 80)) << away;
    // The dot is 1 wide, so its edge lies at x = 1.5 and this point is 0.05 inside it. The blue
    // dot has no red, so a high red value here means the background shows through.
    const testing::Rgb rim = r.PixelAtWorld({1.45f, 2});  // soft edge: mostly background
    EXPECT_GT(rim.r, 200) << rim;
}

}  // namespace
}  // namespace engine
