/*
 * Keeps a flat, unordered list of particles and advances it one time step at a time. A step ages,
 * moves and drops what is already out, then emits for the current cycle, then checks whether the
 * system is finished, so new particles are neither aged nor moved until the following step.
 * Starting playback only resets the cycle's clock and counters; emission itself happens during the
 * step. Whether positions are in the world or in the system's own space is settled at spawn time,
 * and gravity and bounds follow the same setting.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"

namespace engine {

namespace {
// Each system draws from its own stream, so particles never disturb the
// game's shared generator and a run stays repeatable.
uint64_t NextStream() {
    static uint64_t n = 0;
    return ++n;
}
}  // namespace

// The seed is the same for all systems and only the stream differs, so a repeatable run depends on
// systems being constructed in the same order.
ParticleSystem::ParticleSystem() : Renderer(Kind::Particles), rng_(0x5eed5eedULL, NextStream()) {}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    played_ = true;
    ReserveCycle();
    elapsed_ = 0;
    carry_ = 0;
    burstDone_ = false;
}

void ParticleSystem::ReserveCycle() {
    // One cycle's particles at once, when it starts: a burst (a gem's
    // sparkle) then never grows the list in the middle of a run.
    const float cycle =
        std::max(0.0f, float(emission.burstCount)) + std::ceil(std::max(0.0f, emission.rateOverTime * main.duration));
    // With a burst of 10, a rate of 20 and a duration of 0.5 this asks for 20 places. The 1e6 cap
    // keeps a huge float within int range before the cast.
    const int wanted = std::min(main.maxParticles, int(std::min(cycle, 1e6f)));
    if (wanted > 0) particles_.reserve(size_t(wanted));
}

// The stop action is not run here: the next Simulate runs it once no particle is left.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::OnEnabled() {
    Renderer::OnEnabled();
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(Time::DeltaTime()); }

void ParticleSystem::SpawnOne() {
    Vector3 dir;
    switch (shape.shape) {
        case ParticleShape::Sphere: dir = rng_.OnUnitSphere(); break;
        case ParticleShape::Hemisphere:
            dir = rng_.OnUnitSphere();
            dir.y = std::fabs(dir.y);
            break;
        case ParticleShape::Cone: {
            // Uniform over the cap of the unit sphere inside the cone.
            const float cosMax = std::cos(Mathf::Clamp(shape.angle, 0.0f, 180.0f) * Mathf::Deg2Rad);
            // A cap's area grows evenly with its height, so an even draw of the cosine spreads
            // directions evenly; drawing the angle itself would crowd them around the axis.
            const float c = rng_.Range(cosMax, 1.0f);
            const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
            const float phi = rng_.Range(0.0f, 2.0f * Mathf::PI);
            dir = {s * std::cos(phi), c, s * std::sin(phi)};
            break;
        }
    }
    Particle p;
    p.position = dir * (shape.radius * rng_.Value());
    p.velocity = dir * main.startSpeed.Pick(rng_);
    // The floor keeps age / lifetime from dividing by zero in ColorOf and SizeOf.
    p.lifetime = std::max(main.startLifetime.Pick(rng_), 1e-3f);
    p.size = main.startSize.Pick(rng_);
    p.color = main.startColor;
    if (main.worldSpace) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(p.position);
        p.velocity = t.TransformDirection(p.velocity);
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    const int room = std::max(0, main.maxParticles - int(particles_.size()));
    for (int i = 0; i < std::min(count, room); ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is out, dropping the particles whose time is up.
    Vector3 g = Vector3::down * (9.81f * main.gravityModifier);
    // Turned into local space on each step, so particles still fall towards the world's down when
    // the object is tilted.
    if (!main.worldSpace) g = GetTransform().InverseTransformDirection(g);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, because the one moved in has not
            // been aged yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_) {
        elapsed_ += dt;
        if (!burstDone_ && elapsed_ >= emission.burstTime) {
            burstDone_ = true;
            Emit(emission.burstCount);
        }
        if (emission.rateOverTime > 0) {
            // Only the part of the step inside the cycle emits. With duration 1, a step of 0.5
            // from 0.75 counts 0.25 s; at rate 10 that is 2.5, so 2 go out and 0.5 waits in
            // carry_.
            carry_ += emission.rateOverTime * std::min(dt, std::max(0.0f, main.duration - (elapsed_ - dt)));
            const int n = int(carry_);
            carry_ -= float(n);
            Emit(n);
        }
        if (elapsed_ >= main.duration) {
            if (main.loop && main.duration > 0) {
                // Keeps the overshoot, so 1.25 in a cycle of 1 becomes 0.25. The duration check
                // above keeps fmod from a zero divisor.
                elapsed_ = std::fmod(elapsed_, main.duration);
                burstDone_ = false;
            } else {
                playing_ = false;
            }
        }
    }
    if (played_ && !IsAlive()) {
        // Cleared first, so the action runs once per Play; particles sent by Emit alone do not set
        // it off.
        played_ = false;
        switch (main.stopAction) {
            case ParticleStopAction::None: break;
            case ParticleStopAction::Disable: Owner().SetActive(false); break;
            case ParticleStopAction::Destroy: engine::Destroy(&Owner()); break;
        }
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.color;
    if (fadeOut) c.a *= Mathf::Clamp01(1.0f - p.age / p.lifetime);
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return shrink ? p.size * Mathf::Clamp01(1.0f - p.age / p.lifetime) : p.size;
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    return main.worldSpace ? p.position : GetTransform().TransformPoint(p.position);
}

Bounds ParticleSystem::LocalBounds() const {
    if (particles_.empty()) return Bounds();
    const Matrix4x4 toLocal = main.worldSpace ? GetTransform().WorldToLocalMatrix() : Matrix4x4::identity;
    // Starts at a real particle, since an empty box would pull the origin into the bounds.
    Bounds b(toLocal.MultiplyPoint3x4(particles_[0].position), Vector3::zero);
    for (const Particle& p : particles_) {
        const Vector3 c = toLocal.MultiplyPoint3x4(p.position);
        const Vector3 r = Vector3::one * (p.size * 0.5f);
        b.Encapsulate(Bounds(c, r * 2.0f));
    }
    return b;
}

Bounds ParticleSystem::WorldBounds() const {
    if (!main.worldSpace) return Renderer::WorldBounds();
    if (particles_.empty()) return Bounds(GetTransform().Position(), Vector3::zero);
    Bounds b(particles_[0].position, Vector3::zero);
    for (const Particle& p : particles_) b.Encapsulate(Bounds(p.position, Vector3::one * p.size));
    return b;
}

}  // namespace engine
