#pragma once
// ParticleEmitter: emits, moves and draws small sprites. Emission runs in cycles of `duration`
// seconds: `rateOverTime` particles per second spread evenly, plus `bursts` at fixed times of
// each cycle. Particles live a random lifetime, fall with `gravity`, fade and shrink over their
// life, and are drawn in the sorted draw list as world quads at the emitter's sorting layer
// and order. Simulation runs at the animate step of the frame; every random draw goes through
// engine::Random, so a seeded run repeats exactly.
//
//   auto* e = obj->AddComponent<engine::ParticleEmitter>();
//   e->rateOverTime = 20;  e->startLifetime = {0.5f, 1.0f};  e->shape = ParticleShape::Cone;
//   e->Play();  ...  e->Stop();   // stops emitting; live particles finish their lives
//
// Deactivating the object or disabling the component stops the emitter and clears it.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace engine {

struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float both) : min(both), max(both) {}  // NOLINT: a constant reads as a range
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Draw() const;  // uniform in [min, max]
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle, in [0, duration)
    int count = 1;
};

// Where particles start and which way they fly. Directions are in the emitter's local plane,
// turned by `shapeRotation` and then by the object's world rotation.
enum class ParticleShape {
    Point,   // from the origin, in every direction
    Circle,  // from anywhere inside `radius`, outwards from the centre
    Cone,    // from a base `radius` wide across local x, along local +y within `angle` degrees
};

enum class SimulationSpace {
    World,  // particles stay where they were emitted when the emitter moves
    Local,  // particles move with the emitter
};

struct SizeKey {
    float time;  // 0..1 of the particle's life
    float value;
};
struct ColorKey {
    float time;  // 0..1 of the particle's life
    Color value;
};

struct Particle {
    Vec3 position{0, 0, 0};  // world or emitter-local, after simulationSpace
    Vec3 velocity{0, 0, 0};
    float age = 0, lifetime = 1, size = 1;
    Color color{1, 1, 1, 1};
};

class ParticleEmitter : public Component, public Drawable {
  public:
    // Emission.
    float duration = 5;  // one cycle, seconds
    bool looping = true;
    bool playOnEnable = false;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;

    // Each new particle.
    Color startColor{1, 1, 1, 1};
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{1.0f};
    FloatRange startSize{0.2f};

    // Over each particle's life (empty: no change). Keys are linear and sorted by time; size
    // multiplies startSize, colour multiplies startColor (use it for fading alpha).
    std::vector<SizeKey> sizeOverLifetime;
    std::vector<ColorKey> colorOverLifetime;

    Vec2 gravity{0, 0};  // world units per second squared, in world space
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0;             // Circle: disc radius; Cone: half width of the base
    float angle = 25;             // Cone: half angle in degrees
    Vec3 shapeRotation{0, 0, 0};  // Euler degrees, turns the shape inside the object
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool unscaledTime = false;

    // Drawing. Without a sprite each particle is a soft round dot.
    SpritePtr sprite;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Starts a new cycle; does nothing while already playing. Live particles are kept.
    void Play();
    // Stops emitting; the live particles finish their lives.
    void Stop();
    // Emitting (played, not stopped, and a non-looping cycle not yet over).
    bool IsPlaying() const { return emitting_; }
    // Emitting or with particles still alive.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    // Removes every live particle at once.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's position in world units.
    Vec3 WorldPosition(const Particle& p) const;

    // One step of `dt` seconds (the frame loop calls this for every enabled emitter).
    void Simulate(float dt);
    void Submit(DrawList& list) override;

    // The soft round dot drawn when there is no sprite.
    static const std::shared_ptr<Texture>& DotTexture();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void EmitBurstsBetween(double from, double to);
    float SizeFactor(float life) const;
    Color ColorFactor(float life) const;

    std::vector<Particle> particles_;
    bool emitting_ = false;
    double cycleTime_ = 0;
    double rateCarry_ = 0;  // fractional particles owed by the rate
};

}  // namespace engine
