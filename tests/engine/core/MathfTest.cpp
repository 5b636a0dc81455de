/*
 * Checks the scalar helpers of Mathf at their edges: halves, negatives, signed zero, NaN and
 * values past the int range. Approximately and RoundToInt run their assertions over tables of
 * cases; the other helpers are called directly with literal inputs. No test depends on another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Mathf.h"

using namespace engine;

namespace {

struct ApproxCase {
    float a, b;
    bool expected;
};

class MathfApproximately : public ::testing::TestWithParam<ApproxCase> {};

TEST_P(MathfApproximately, UsesRelativeToleranceWithAFloorNearZero) {
    const auto& c = GetParam();
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << "symmetric";
}

// At 1 the step to the next float, about 1.2e-7, passes and 1e-5 does not; at 1e6 the bound lies
// between 0.5 and 2. Exactly 8 * Epsilon counts as different, so the comparison is a strict
// less-than.
INSTANTIATE_TEST_SUITE_P(Cases, MathfApproximately,
                         ::testing::Values(ApproxCase{1.0f, 1.0f, true},
                                           ApproxCase{1.0f, std::nextafter(1.0f, 2.0f), true},
                                           ApproxCase{1.0f, 1.00001f, false},
                                           // the tolerance grows with the values...
                                           ApproxCase{1e6f, 1e6f + 0.5f, true}, ApproxCase{1e6f, 1e6f + 2.0f, false},
                                           ApproxCase{-1e6f, -1e6f - 0.5f, true},
                                           // ...and near zero it bottoms out at eight of the smallest floats
                                           ApproxCase{0.0f, 7 * Mathf::Epsilon, true},
                                           ApproxCase{0.0f, 8 * Mathf::Epsilon, false}, ApproxCase{0.0f, 1e-40f, false},
                                           ApproxCase{0.0f, -0.0f, true}));

struct RoundCase {
    float v;
    int expected;
};

class MathfRoundToInt : public ::testing::TestWithParam<RoundCase> {};

TEST_P(MathfRoundToInt, RoundsHalvesToEven) {
    EXPECT_EQ(Mathf::RoundToInt(GetParam().v), GetParam().expected) << GetParam().v;
}

// Casting 1e10f or NaN straight to int is undefined behaviour, so these inputs need handling
// before the conversion. 2.5 tells the rule apart from rounding halves away from zero, which would
// give 3.
INSTANTIATE_TEST_SUITE_P(Cases, MathfRoundToInt,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{3.5f, 4}, RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2},
                                           RoundCase{-2.5f, -2}, RoundCase{2.4f, 2}, RoundCase{2.6f, 3},
                                           RoundCase{-2.6f, -3},
                                           // out of range saturates instead of wrapping
                                           RoundCase{1e10f, INT_MAX}, RoundCase{-1e10f, INT_MIN}, RoundCase{NAN, 0}));

// A cast to int truncates towards zero and would turn -0.5 into 0, so floor has to step down to
// -1.
TEST(Mathf, FloorAndCeilGoTheRightWayForNegatives) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.0f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.0001f), 3);
}

TEST(Mathf, InterpolationClampsWhereItShould) {
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10);
    EXPECT_EQ(Mathf::Lerp(10, 20, 2), 20);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 2), 30);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f) << "an empty range is not a division by zero";
    // The curve 3t² - 2t³ gives 0.75 - 0.25 = 0.5 at the middle, hence 5. A t of 3 must be clamped
    // first, or the cubic would give 27 - 54 = -27.
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 3), 10.0f);
}

// The C++ remainder of -1 by 360 is -1, so Repeat has to lift it to 359. DeltaAngle(350, 10) turns
// 10 - 350 = -340 into 20 by adding a turn, and a half turn comes out as +180.
TEST(Mathf, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 30), 10);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
}

TEST(Mathf, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1);
    // -0.0f >= 0 holds, whereas a look at the sign bit would give -1 here.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1);
    EXPECT_EQ(Mathf::Clamp(15, 0, 10), 10);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 10), 0);
}

}  // namespace
