#pragma once
// Bursts and streams of small glowing dots (or sprites). The simulation runs
// in the per-frame hook, so it runs headless too; a system that is done
// (not looping, emission over, every particle gone) can end its object
// itself, which is how a template of pickup particles cleans up after itself.
// Particles live in the system's own space unless `worldSpace` is set, so by
// default they ride along with whatever carries the system. Shapes emit
// around the object's +Y axis.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/data/Codec.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };
enum class ParticleShape { Sphere, Hemisphere, Cone };

class ParticleSystem : public Renderer {
public:
    // A value picked uniformly between min and max for every particle; in
    // data a number or [min, max].
    struct Range {
        float min = 1, max = 1;
        float Pick(Rng& rng) const { return rng.Range(min, max); }
    };

    struct MainModule {
        float duration = 1.0f;  // seconds of emission per cycle
        bool loop = false;
        Range startLifetime{1.0f, 1.0f};
        Range startSpeed{5.0f, 5.0f};
        Range startSize{0.1f, 0.1f};
        Color startColor = Color::white;
        float gravityModifier = 0.0f;  // 1: falls at 9.81 units/s^2
        bool playOnAwake = true;
        bool worldSpace = false;
        int maxParticles = 1000;
        ParticleStopAction stopAction = ParticleStopAction::None;
    };
    struct EmissionModule {
        float rateOverTime = 0.0f;  // particles a second while emitting
        int burstCount = 10;        // particles at once ...
        float burstTime = 0.0f;     // ... this many seconds into each cycle
    };
    struct ShapeModule {
        ParticleShape shape = ParticleShape::Sphere;
        float radius = 0.0f;  // particles start this far out at most
        float angle = 25.0f;  // the cone's half angle, degrees
    };

    struct Particle {
        Vector3 position;  // in the system's space, or the world's
        Vector3 velocity;
        float age = 0, lifetime = 1, size = 0.1f;
        Color color;
    };

    ParticleSystem();

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    bool fadeOut = true;  // alpha runs down to 0 over each particle's life
    bool shrink = true;   // size runs down to 0 likewise
    Ref<Sprite> sprite;   // none: a soft round dot

    void Play();
    // Stops emitting; the particles already out live on, unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Sends out `count` particles now (playing or not).
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still out.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's colour and size now, after fading and shrinking.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // Where a particle is in the world.
    Vector3 WorldPositionOf(const Particle& p) const;

    // Advances the simulation; the per-frame hook calls it with the frame time.
    void Simulate(float dt);

    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;

    void OnEnabled() override;
    void OnReadied() override { ReserveCycle(); }
    void OnUpdate() override;

private:
    void ReserveCycle();
    void SpawnOne();
    std::vector<Particle> particles_;
    Rng rng_;
    bool playing_ = false;
    bool played_ = false;  // played since the last stop action
    bool burstDone_ = false;
    float elapsed_ = 0;
    float carry_ = 0;
};

template <>
struct Codec<ParticleSystem::Range> {
    static void Read(const Json& j, ParticleSystem::Range& out, LoadContext& ctx) {
        if (j.is_number()) {
            out.min = out.max = codec::ReadFloat(j, ctx);
            return;
        }
        float f[2];
        codec::ReadFloats(j, f, 2, ctx, "a number or [min, max]");
        out.min = f[0];
        out.max = f[1];
    }
    static void Write(const ParticleSystem::Range& r, Json& out, SaveContext&) {
        out = r.min == r.max ? Json(r.min) : Json::array({r.min, r.max});
    }
};

template <>
struct EnumNames<ParticleStopAction> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, ParticleStopAction> values[] = {{"None", ParticleStopAction::None},
                                                                            {"Disable", ParticleStopAction::Disable},
                                                                            {"Destroy", ParticleStopAction::Destroy}};
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, ParticleShape> values[] = {
        {"Sphere", ParticleShape::Sphere}, {"Hemisphere", ParticleShape::Hemisphere}, {"Cone", ParticleShape::Cone}};
};

}  // namespace engine
