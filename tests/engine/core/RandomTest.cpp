/*
 * Checks the random generator from its raw 32-bit output up to ranges, rotations and points in a
 * sphere or circle. Known output and equal seeds fix the sequence, boundary bit patterns fix the
 * conversion to float, and loops over seeded generators check bounds and spread. Except for the
 * time-seeded test, the draws are the same on each run, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"

using namespace engine;

namespace {

// Takes the generator by reference, so a second call on it continues the sequence instead of
// restarting it.
std::vector<uint32_t> Draw(Rng& rng, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(rng.NextU32());
    return out;
}

TEST(Rng, MatchesThePublishedSequence) {
    // seed 42 on stream 54: the reference generator's own demonstration values
    Rng rng(42, 54);
    EXPECT_EQ(Draw(rng, 6),
              (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(Rng, SameSeedSameSequence) {
    Rng a(12345), b(12345), c(12346);
    const auto sa = Draw(a, 100);
    EXPECT_EQ(sa, Draw(b, 100));
    EXPECT_NE(sa, Draw(c, 100));
}

TEST(Rng, SharedGeneratorFollowsItsSeed) {
    Random::InitState(99);
    Rng local(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), local.Range(0, 1000));
    // The shared generator is 20 draws ahead by now; seeding it again must bring back the start of
    // the sequence.
    Random::InitState(99);
    EXPECT_EQ(Random::Value(), Rng(99).Value());
}

TEST(Rng, TimeSeededGeneratorsDiffer) {
    // Two generators made back to back may see the same clock reading, so the time alone is not
    // enough to tell them apart.
    Rng a = Rng::FromTime(), b = Rng::FromTime();
    EXPECT_NE(Draw(a, 4), Draw(b, 4));
}

TEST(Rng, ValueReachesBothEnds) {
    // The low 8 bits do not count: 0xFF still gives 0, and 0xFFFFFF00 already gives 1. One step
    // lower in the upper 24 bits, 0xFFFFFEFF, must stay below 1.
    EXPECT_EQ(Rng::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFF), 0.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFFFFFFFF), 1.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFFFFFF00), 1.0f);
    EXPECT_LT(Rng::UnitFromBits(0xFFFFFEFF), 1.0f);
    EXPECT_GT(Rng::UnitFromBits(0x100), 0.0f);
    Rng rng(1);
    for (int i = 0; i < 100000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Rng, FloatRangeStaysInsideItsBounds) {
    Rng rng(2);
    for (int i = 0; i < 100000; ++i) {
        const float v = rng.Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        // Bounds given in reverse order cover the same interval.
        const float w = rng.Range(5.0f, -5.0f);
        ASSERT_GE(w, -5.0f);
        ASSERT_LE(w, 5.0f);
    }
    EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
}

TEST(Rng, IntRangeNeverReturnsItsMaximum) {
    Rng rng(3);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = rng.Range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    // This span is 2^32 - 1, too wide for a signed int.
    for (int i = 0; i < 1000; ++i) ASSERT_NE(rng.Range(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Next(1), 0);
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Next(-3), 0);
}

TEST(Rng, IntRangeIsEvenlySpread) {
    Rng rng(4);
    int counts[6] = {};
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[rng.Next(6)];
    // Each face expects 10000 hits, give or take 500, more than five standard deviations of about
    // 91.
    for (int c : counts) EXPECT_NEAR(c, n / 6, n / 6 * 0.05) << "each face within 5%";
}

TEST(Rng, GeometricDrawsAreUnitAndUnbiased) {
    Rng rng(5);
    const int n = 20000;
    Vector3 sumDir, sumSphere;
    Vector2 sumCircle;
    for (int i = 0; i < n; ++i) {
        const Quaternion q = rng.Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        sumDir += q * Vector3::forward;
        const Vector3 on = rng.OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        const Vector3 in = rng.InsideUnitSphere();
        ASSERT_LE(in.Magnitude(), 1.0f + 1e-6f);
        sumSphere += in;
        const Vector2 c = rng.InsideUnitCircle();
        ASSERT_LE(c.Magnitude(), 1.0f + 1e-6f);
        sumCircle += c;
    }
    // a uniform spread averages out to the centre
    EXPECT_LT((sumDir / n).Magnitude(), 0.03f);
    EXPECT_LT((sumSphere / n).Magnitude(), 0.03f);
    EXPECT_LT((sumCircle / n).Magnitude(), 0.03f);
}

}  // namespace
