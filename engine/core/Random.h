#pragma once
// Seeded pseudo-random numbers (PCG32: same sequence for a seed on every
// platform) and the one shared generator of the process.

#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed);
    // A seed on one of 2^63 independent streams.
    Rng(uint64_t seed, uint64_t stream);
    // A fresh generator seeded from the clock; two made in a row still differ.
    static Rng FromTime();

    uint32_t NextU32();
    // Uniform in [0, 1]; both 0 and 1 come out.
    float Value();
    // Uniform between the two bounds, both reachable; swapped bounds are fine.
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [min, max), unbiased; min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive);
    // Uniform over all rotations.
    Quaternion Rotation();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();

    // The [0, 1] float a raw draw maps to: 0 gives 0, 0xFFFFFFFF gives 1.
    static float UnitFromBits(uint32_t bits);

private:
    void Seed(uint64_t seed);

    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// The process-wide generator, for the main thread only.
class Random {
public:
    static void InitState(uint64_t seed);
    static Rng& Shared();

    static uint32_t NextU32() { return Shared().NextU32(); }
    static float Value() { return Shared().Value(); }
    static float Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
    static int Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
    static int Next(int maxExclusive) { return Shared().Next(maxExclusive); }
    static Quaternion Rotation() { return Shared().Rotation(); }
    static Vector3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
};

}  // namespace engine
