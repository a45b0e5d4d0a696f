/*
 * Spawns, moves and draws particles as textured quads. Enabled emitters share one registry, and a
 * single Animate hook steps them, before LateUpdate and rendering. Simulate first ages and moves
 * the living particles, then advances the cycle clock and turns bursts and the rate into calls of
 * Emit. Play and Stop only switch that emission, so particles already alive run out their lifetime
 * unless Clear removes them. Submit turns the current particles into one draw item.
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Enabled emitters in the order they were enabled. A walk stops at the element that was last
// when it began; one disabled meanwhile is nulled in place and compacted after the walk.
struct Registry {
    std::vector<ParticleEmitter*> list;
    bool walking = false;
    bool hookAdded = false;
};
Registry& R() {
    static Registry r;
    return r;
}

void SimulateAll() {
    Registry& r = R();
    r.walking = true;
    // Walked by index, because an emitter enabled during the walk appends to the list and may move
    // its storage.
    const std::size_t n = r.list.size();
    for (std::size_t i = 0; i < n; ++i)
        if (ParticleEmitter* e = r.list[i])
            e->Simulate(e->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    r.walking = false;
    std::erase(r.list, nullptr);
}

// A zero cycle would never end; this keeps the cycle loop finite.
constexpr float kMinDuration = 1e-3f;
// A hitch longer than this many cycles only repeats the same bursts.
constexpr int kMaxCyclesPerStep = 64;

// Linear between keys, which must be sorted by time; outside them the first or last value holds.
// Keys of 1 at time 0 and 0 at time 1 give 0.75 at 0.25.
template <class Key, class V>
V SampleKeys(const std::vector<Key>& keys, float t, V none) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Strictly less, so two later keys sharing a time make a step: at that moment the second
        // one's value already applies.
        if (t < keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float u = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * u;
        }
    }
    return keys.back().value;
}

}  // namespace

float FloatRange::Draw() const {
    return min == max ? min : Random::Range(min, max);
}

void ParticleEmitter::OnEnable() {
    Registry& r = R();
    if (!r.hookAdded) {
        r.hookAdded = true;  // hooks outlive World::Reset, so one is enough for the process
        World::Get().AddHook(World::Phase::Animate, [] { SimulateAll(); });
    }
    r.list.push_back(this);
    Renderer::AddDrawable(this);
    if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    Registry& r = R();
    if (r.walking)
        std::replace(r.list.begin(), r.list.end(), this, static_cast<ParticleEmitter*>(nullptr));
    else
        std::erase(r.list, this);
    Renderer::RemoveDrawable(this);
    // A disabled emitter drops its particles, so enabling it again starts from empty.
    Stop();
    Clear();
}

// Does nothing while already emitting; restarting a running cycle takes a Stop first. The clock
// starts at 0, so a burst at time 0 fires in the next step.
void ParticleEmitter::Play() {
    if (emitting_) return;
    emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
}

void ParticleEmitter::Stop() {
    emitting_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

// Works whether or not the emitter is playing. maxParticles caps the living total: with 95 alive
// and a cap of 100, Emit(10) adds 5.
void ParticleEmitter::Emit(int count) {
    const Quat shapeTurn = QuatFromEuler(shapeRotation);
    const Transform& t = transform();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.lifetime = startLifetime.Draw();
        p.size = startSize.Draw();
        const float speed = startSpeed.Draw();
        Vec3 offset{0, 0, 0};
        float dirDegrees = 0;
        switch (shape) {
            case ParticleShape::Point:
                dirDegrees = Random::Range(0.0f, 360.0f);
                break;
            case ParticleShape::Circle: {
                dirDegrees = Random::Range(0.0f, 360.0f);
                // The square root spreads starts evenly over the disc instead of crowding the centre.
                const float r = radius * std::sqrt(Random::Value());
                // Uses the same angle as the direction, so particles fly straight out from the
                // centre.
                offset = Vec3(std::cos(dirDegrees * kDeg2Rad), std::sin(dirDegrees * kDeg2Rad), 0) * r;
                break;
            }
            case ParticleShape::Cone:
                // Starts lie on a line along x, and 90 degrees points up along y: an angle of 25
                // gives directions from 65 to 115.
                offset.x = Random::Range(-radius, radius);
                dirDegrees = 90.0f + Random::Range(-angle, angle);
                break;
        }
        const Vec3 dir =
            shapeTurn * Vec3(std::cos(dirDegrees * kDeg2Rad), std::sin(dirDegrees * kDeg2Rad), 0);
        offset = shapeTurn * offset;
        // World space fixes the placement at birth, so a moving emitter leaves its particles
        // behind. Local space stores them relative to the emitter, and WorldPosition applies the
        // transform when drawing.
        if (simulationSpace == SimulationSpace::World) {
            p.position = t.TransformPoint(offset);
            p.velocity = t.rotation() * dir * speed;
        } else {
            p.position = offset;
            p.velocity = dir * speed;
        }
        p.color = startColor;
        particles_.push_back(p);
    }
}

// The range excludes its end, so a burst at 0.1 fires once across the steps 0 to 0.1 and 0.1 to
// 0.2. One timed at or past the cycle length never fires.
void ParticleEmitter::EmitBurstsBetween(double from, double to) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleEmitter::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    Vec3 g(gravity, 0);
    // Gravity is given in world axes, while local particles move in the emitter's, so it is turned
    // to match.
    if (simulationSpace == SimulationSpace::Local) g = transform().InverseTransformDirection(g);
    // Order kept (oldest first) so that drawing order does not flicker as particles die.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        // Velocity changes before position: from rest, a pull of -10 over 0.1 gives a velocity of
        // -1 and a move of -0.1 in the same step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        return false;
    });
    if (!emitting_) return;

    // Cycle time and the rate's share are kept in double: summed float frame times drift enough
    // to lose a particle at a cycle's end.
    const double cycle = std::max(duration, kMinDuration);
    double from = cycleTime_;
    double left = dt;
    // With a cycle of 1, the clock at 0.9 and a step of 0.25, the first round finishes the cycle
    // with 0.1 and the second runs from 0 to 0.15.
    for (int cycles = 0;; ++cycles) {
        const double end = from + left;
        if (end < cycle) {
            EmitBurstsBetween(from, end);
            rateCarry_ += rateOverTime * left;
            cycleTime_ = end;
            break;
        }
        // The cycle ends inside this step: finish it, then wrap or stop.
        const double part = cycle - from;
        EmitBurstsBetween(from, cycle);
        rateCarry_ += rateOverTime * part;
        left -= part;
        if (!looping) {
            // The rate's share up to the cycle's end is still emitted below.
            emitting_ = false;
            cycleTime_ = cycle;
            break;
        }
        from = 0;
        if (cycles >= kMaxCyclesPerStep) {
            cycleTime_ = 0;
            break;
        }
    }
    // Whole particles owed by the rate; the tolerance keeps 0.1 * 10 from coming out as 0.
    const double whole = std::floor(rateCarry_ + 1e-4);
    if (whole > 0) {
        // The fraction is carried: 10 per second over 0.25 s owes 2.5, so 2 appear now and the
        // next such step owes 3.
        rateCarry_ -= whole;
        // Limited while still a double, so a huge rate cannot overflow the int.
        Emit(static_cast<int>(std::min(whole, static_cast<double>(maxParticles))));
    }
}

float ParticleEmitter::SizeFactor(float life) const {
    return SampleKeys(sizeOverLifetime, life, 1.0f);
}

Color ParticleEmitter::ColorFactor(float life) const {
    return SampleKeys(colorOverLifetime, life, Color(1, 1, 1, 1));
}

Vec3 ParticleEmitter::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleEmitter::Submit(DrawList& list) {
    if (particles_.empty()) return;
    DrawItem& item = list.Add();
    item.space = DrawSpace::World;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    // The emitter's own z sorts the whole item, not the depth of single particles.
    item.depth = transform().position().z;
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    float aspect = 1;
    // The sizes are divisors below, so an empty texture or rect falls back to the dot with full
    // texture coordinates and an aspect of 1.
    if (sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0 &&
        sprite->rect.h > 0) {
        item.texture = sprite->texture.get();
        const float tw = static_cast<float>(sprite->texture->width());
        const float th = static_cast<float>(sprite->texture->height());
        uvMin = {sprite->rect.x / tw, sprite->rect.y / th};
        uvMax = {(sprite->rect.x + sprite->rect.w) / tw, (sprite->rect.y + sprite->rect.h) / th};
        aspect = static_cast<float>(sprite->rect.w) / static_cast<float>(sprite->rect.h);
    } else {
        item.texture = DotTexture().get();
    }
    for (const Particle& p : particles_) {
        // A particle born with no lifetime counts as fully aged and goes in the next step.
        const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        const float size = p.size * SizeFactor(life);
        const Color color = p.color * ColorFactor(life);
        if (size <= 0 || color.w <= 0) continue;
        const Vec3 w = WorldPosition(p);
        const Vec2 c(w.x, w.y);
        // Size is the height; a sprite rect of 32 by 16 makes the quad twice as wide as high.
        const Vec2 h(size * aspect * 0.5f, size * 0.5f);
        const int base = static_cast<int>(item.vertices.size());
        // bottom-left, bottom-right, top-right, top-left; v grows downwards in the texture.
        item.vertices.push_back({c + Vec2(-h.x, -h.y), {uvMin.x, uvMax.y}, color});
        item.vertices.push_back({c + Vec2(h.x, -h.y), {uvMax.x, uvMax.y}, color});
        item.vertices.push_back({c + Vec2(h.x, h.y), {uvMax.x, uvMin.y}, color});
        item.vertices.push_back({c + Vec2(-h.x, h.y), {uvMin.x, uvMin.y}, color});
        // Two triangles share the diagonal; base shifts them to this particle's corners, so the
        // second quad uses 4 to 7.
        for (int k : {0, 1, 2, 2, 3, 0}) item.indices.push_back(base + k);
    }
    // The item was added before it was known whether a particle would be visible.
    if (item.indices.empty()) list.DropLast();
}

const std::shared_ptr<Texture>& ParticleEmitter::DotTexture() {
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int n = 64;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Measured at pixel centres, from about -0.98 to 0.98, so the dot is symmetrical.
                // Corners lie further than 1 from the middle and clamp to zero alpha.
                const float dx = (x + 0.5f) / (n * 0.5f) - 1.0f;
                const float dy = (y + 0.5f) / (n * 0.5f) - 1.0f;
                float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                a = a * a * (3.0f - 2.0f * a);  // soft towards the rim, full in the middle
                rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
        return Texture::FromPixels(n, n, std::move(rgba));
    }();
    return dot;
}

}  // namespace engine
