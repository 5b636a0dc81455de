/*
 * Produces random numbers from a 64-bit linear congruential state whose output is scrambled down
 * to 32 bits. Every float, integer, rotation and point is derived from NextU32, so the order and
 * number of calls decide what later calls return. The constructors set inc_ before calling Seed,
 * because Seed already steps the generator with it. Random forwards to a single Rng held by
 * Shared.
 */
#include "engine/core/Random.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 1442695040888963407ULL;
constexpr double kTwoPi = 6.28318530717958647692;

// Spreads nearby clock readings over the whole seed space.
uint64_t SplitMix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

Rng::Rng(uint64_t seed) : inc_(kStream | 1u) { Seed(seed); }

// The increment must be odd for the state to run through all 2^64 values. Stream 5 becomes 11; the
// shift drops the top bit of the stream number.
Rng::Rng(uint64_t seed, uint64_t stream) : inc_((stream << 1u) | 1u) { Seed(seed); }

void Rng::Seed(uint64_t seed) {
    // The reference seeding routine: step, add the seed, step.
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

Rng Rng::FromTime() {
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    // The counter separates calls that read the same clock values.
    const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
    return Rng(SplitMix64(static_cast<uint64_t>(now) ^ SplitMix64(static_cast<uint64_t>(wall) + n)));
}

uint32_t Rng::NextU32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // A rotation right by rot bits. The mask turns the left shift into 0 when rot is 0, since
    // shifting a 32-bit value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::UnitFromBits(uint32_t bits) {
    // 24 bits on an even grid of 2^24 steps from 0 to 1, ends included.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float Rng::Value() { return UnitFromBits(NextU32()); }

float Rng::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    // Weighting both bounds returns each of them exactly at t = 0 and t = 1.
    const float v = minInclusive * (1.0f - t) + maxInclusive * t;
    // Rounding may not step past either bound.
    const float lo = Mathf::Min(minInclusive, maxInclusive), hi = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(v, lo, hi);
}

int Rng::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the difference of two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely whatever the span.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // With a span of 10, 2^32 leaves a remainder of 6, so draws from 4294967290 up are thrown away
    // and one call may use several.
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

int Rng::Next(int maxExclusive) { return Range(0, maxExclusive); }

Quaternion Rng::Rotation() {
    // Uniform over rotations: three uniform numbers mapped onto the unit 4-sphere.
    const double u1 = Value(), u2 = Value(), u3 = Value();
    // The squares of a and b add up to 1, which makes the four components a unit quaternion.
    const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    const double t2 = kTwoPi * u2, t3 = kTwoPi * u3;
    return Quaternion(static_cast<float>(a * std::sin(t2)), static_cast<float>(a * std::cos(t2)),
                      static_cast<float>(b * std::sin(t3)), static_cast<float>(b * std::cos(t3)))
        .Normalized();
}

Vector3 Rng::OnUnitSphere() {
    // Uniform height and angle give a uniform point on the sphere.
    const double z = 2.0 * Value() - 1.0;
    const double phi = kTwoPi * Value();
    const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    return Vector3(static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z))
        .Normalized();
}

Vector3 Rng::InsideUnitSphere() {
    const Vector3 dir = OnUnitSphere();
    // Volume grows with the cube of the radius, so the cube root stops points from crowding the
    // centre.
    return dir * static_cast<float>(std::cbrt(static_cast<double>(Value())));
}

Vector2 Rng::InsideUnitCircle() {
    const double phi = kTwoPi * Value();
    // Area grows with the square of the radius: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    const double r = std::sqrt(static_cast<double>(Value()));
    return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi))};
}

Rng& Random::Shared() {
    static Rng shared = Rng::FromTime();
    return shared;
}

// Assigns into the existing object, so references from Shared stay valid and see the new sequence.
void Random::InitState(uint64_t seed) { Shared() = Rng(seed); }

}  // namespace engine
