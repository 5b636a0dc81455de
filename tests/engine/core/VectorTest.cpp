/*
 * Fixes the vector conventions: left-handed axes, clamped and unclamped blending, and conversion
 * between two and three dimensions. Many cases sit where the usual formula breaks down, such as
 * zero vectors, extreme lengths, tiny angles and NaN.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

using namespace engine;

namespace {

TEST(Vector3, AxesAreLeftHandedYUpZForward) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(-Vector3::forward, Vector3::back);
    EXPECT_EQ(-Vector3::right, Vector3::left);
}

TEST(Vector3, NormalizedKeepsZeroAndCopesWithExtremeLengths) {
    EXPECT_EQ(Vector3::zero.Normalized(), Vector3::zero);
    EXPECT_EQ(Vector2::zero.Normalized(), Vector2::zero);
    // squaring these would underflow to zero or overflow to infinity
    EXPECT_TRUE(Approximately(Vector3(1e-30f, 0, 0).Normalized(), Vector3::right));
    // A 3-4-5 triangle, so dividing by the length 5e30 gives 0.6 and 0.8.
    EXPECT_TRUE(Approximately(Vector3(3e30f, 0, 4e30f).Normalized(), {0.6f, 0, 0.8f}));
    EXPECT_NEAR(Vector2(1e-30f, 1e-30f).Normalized().Magnitude(), 1.0f, 1e-6f);
}

TEST(Vector3, AngleIsPreciseForSmallAnglesAndZeroForZeroVectors) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180);
    // The cosine of 1e-4 radians is 1 - 5e-9, which rounds to 1 in a float, so an arccosine of the
    // dot product would return 0.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 1e-4f * Mathf::Rad2Deg, 1e-7f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0);
}

TEST(Vector3, ProjectAndMoveTowards) {
    // The dot product is 8 and the squared length 4, so the axis is scaled by 2, to (0, 4, 0).
    EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), Vector3(0, 0, 4));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 40), Vector3(0, 0, 10));
    // Start and target coincide, so dividing by the distance would give NaN.
    EXPECT_EQ(Vector3::MoveTowards({1, 2, 3}, {1, 2, 3}, 1), Vector3(1, 2, 3));
}

TEST(Vector3, LerpClampsAndUnclampedDoesNot) {
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1), Vector3(0, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 2), Vector3(4, 8, 12));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
}

TEST(Vector3, ConvertsFromAndToThePlane) {
    const Vector3 v = Vector2(1, 2);
    EXPECT_EQ(v, Vector3(1, 2, 0));
    EXPECT_EQ(Vector3(1, 2, 3).XY(), Vector2(1, 2));
    // The plane vector converts with z = 0, which leaves the 3 untouched.
    EXPECT_EQ(Vector3(1, 2, 3) + Vector2(1, 1), Vector3(2, 3, 3));
}

TEST(Vector3, IndexingChecksItsRange) {
    Vector3 v{1, 2, 3};
    v[2] = 9;
    EXPECT_EQ(v.z, 9);
    EXPECT_THROW((void)v[3], std::out_of_range);
    EXPECT_THROW((void)Vector2{}[-1], std::out_of_range);
}

TEST(Vector3, ApproximatelyIsADistance) {
    EXPECT_TRUE(Approximately({1, 1, 1}, {1, 1, 1.000009f}));
    EXPECT_FALSE(Approximately({1, 1, 1}, {1, 1, 1.0001f}));
    EXPECT_TRUE(Approximately({1, 1, 1}, {1, 1, 1.05f}, 0.1f));
    // Comparisons with NaN are false, so a test written as "not farther than the tolerance" would
    // accept this pair.
    EXPECT_FALSE(Approximately({NAN, 0, 0}, {NAN, 0, 0}));
}

}  // namespace
