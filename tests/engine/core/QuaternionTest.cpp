/*
 * Pins down the conventions of Quaternion: the order in which Euler angles apply, the range they
 * read back in, which factor of a product acts first, and that q and -q are one rotation. Most
 * tests build a rotation, apply it to a vector or compare it with a second rotation reached
 * another way, and allow a small rounding error. Tables drive the Euler round trip and the single
 * rotations; the rest covers interpolation, angles between rotations and inputs that have no
 * direction, such as zero or opposite vectors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"

using namespace engine;

namespace {

// The tolerance is absolute and per component, so callers with longer vectors or more chained
// products pass a larger eps.
void ExpectVecNear(Vector3 got, Vector3 want, float eps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Angles read back differ from the ones put in only by rounding.
void ExpectAnglesNear(Vector3 got, Vector3 want) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(got[i], 0.0f) << "axis " << i;
        EXPECT_LT(got[i], 360.0f) << "axis " << i;
        // -0.0f passes the >= 0 check above, so only the sign bit reveals it.
        EXPECT_FALSE(std::signbit(got[i])) << "axis " << i << " is -0";
        // Comparing through DeltaAngle makes 359.9999 and 0 neighbours, where plain subtraction
        // would see almost a full turn between them.
        EXPECT_LT(std::fabs(Mathf::DeltaAngle(got[i], want[i])), 1e-3f) << "axis " << i << ": " << got[i];
    }
}

// The angles put in and those expected back. They may differ in all three axes, since several
// triples describe one rotation.
struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

class QuaternionEuler : public ::testing::TestWithParam<EulerCase> {};

TEST_P(QuaternionEuler, ReadsBackInZeroTo360) {
    const auto& c = GetParam();
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.EulerAngles();
    ExpectAnglesNear(e, c.readBack);
    // An input of 360 gives w = cos(180°) = -1 while the 0 read back gives w = 1, so this relies
    // on == accepting both signs.
    EXPECT_TRUE(Quaternion::Euler(e) == q) << "read-back angles give the same rotation";
}

// An x of 120 becomes 180 - 120 = 60 with half a turn added to y and z. With x at 90 the roll is
// taken from y, so {90, 0, 40} reads 0 - 40 = -40, that is 320; with x at 270 it is added and
// reads 40. In both cases z is reported as 0.
INSTANTIATE_TEST_SUITE_P(Cases, QuaternionEuler,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, 0, -45}, {0, 0, 315}},
                                           EulerCase{{0, -45, 0}, {0, 315, 0}}, EulerCase{{-30, 0, 0}, {330, 0, 0}},
                                           EulerCase{{0, 0, 360}, {0, 0, 0}}, EulerCase{{360, 360, 360}, {0, 0, 0}},
                                           EulerCase{{0, 0, 720.5f}, {0, 0, 0.5f}},
                                           EulerCase{{-0.0f, -0.0f, -0.0f}, {0, 0, 0}},
                                           // noise just under a full turn reads as 0, never 360
                                           EulerCase{{0, 0, -0.00003f}, {0, 0, 0}},
                                           EulerCase{{0, -1e-6f, 0}, {0, 0, 0}}, EulerCase{{30, 60, 90}, {30, 60, 90}},
                                           EulerCase{{10, 200, 300}, {10, 200, 300}},
                                           EulerCase{{-20, -100, -170}, {340, 260, 190}},
                                           // x beyond a quarter turn comes back as the equivalent within it
                                           EulerCase{{120, 0, 0}, {60, 180, 180}},
                                           // looking straight down or up: the roll folds into y
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 0, 40}, {90, 320, 0}},
                                           EulerCase{{270, 0, 40}, {270, 40, 0}}));

TEST(Quaternion, EulerTurnsZThenXThenY) {
    // z first, then x, then y: forward pitched down stays down under the yaw
    ExpectVecNear(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down, 1e-6f);
    // y before z would leave up on the left; z first lays it along x, y turns it forward
    ExpectVecNear(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward, 1e-6f);

    // Three unequal angles that are no multiples of 90, so a swapped order or a wrong sign can't
    // give the same rotation by symmetry. The rightmost factor acts first, which is why z stands
    // last in the product.
    const float x = 25, y = -70, z = 130;
    const Quaternion composed = Quaternion::AngleAxis(y, Vector3::up) * Quaternion::AngleAxis(x, Vector3::right) *
                                Quaternion::AngleAxis(z, Vector3::forward);
    EXPECT_TRUE(Quaternion::Euler(x, y, z) == composed);
}

TEST(Quaternion, FullTurnsCompareEqualToIdentity) {
    // The half angles add up to 157.5 + 22.5 = 180 degrees, so the product has w near -1 and
    // equals identity only because the sign is ignored.
    EXPECT_TRUE(Quaternion::Euler(0, 0, 315) * Quaternion::Euler(0, 0, 45) == Quaternion::identity);
    EXPECT_TRUE(Quaternion::Euler(0, 0, 360) == Quaternion::identity);
    EXPECT_TRUE(Quaternion(0, 0, 0, -1) == Quaternion::identity) << "q and -q are one rotation";
    // One degree apart, the dot product is cos(0.5°), about 0.99996. The tolerance of == has to be
    // finer than that gap of 4e-5.
    EXPECT_TRUE(Quaternion::Euler(0, 0, 1) != Quaternion::identity);
}

struct RotateCase {
    Quaternion q;
    Vector3 v;
    Vector3 expected;
};

class QuaternionRotate : public ::testing::TestWithParam<RotateCase> {};

TEST_P(QuaternionRotate, QuarterTurnsAreExact) {
    const auto& c = GetParam();
    ExpectVecNear(c.q * c.v, c.expected, 1e-6f);
}

// The expected vectors fix the turning sense: positive y takes forward to right, positive x takes
// forward down, positive z takes right to up. The axis {0, 5, 0} shows that AngleAxis normalizes
// its axis, and a zero axis yields no rotation instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuaternionRotate,
    ::testing::Values(RotateCase{Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
                      RotateCase{Quaternion::Euler(0, -90, 0), Vector3::forward, Vector3::left},
                      RotateCase{Quaternion::Euler(0, 180, 0), Vector3::forward, Vector3::back},
                      RotateCase{Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
                      RotateCase{Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
                      RotateCase{Quaternion::Euler(0, 0, -45), Vector3::up, {0.70710678f, 0.70710678f, 0}},
                      RotateCase{Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward, Vector3::right},
                      RotateCase{Quaternion::AngleAxis(90, Vector3::zero), Vector3::forward, Vector3::forward}));

// Neither product commutes, so swapping the factors inside operator* would break the first check.
// The tolerance is wider than elsewhere because v is about 3.7 long and passes through two
// rotations.
TEST(Quaternion, CompositionAppliesTheRightHandSideFirst) {
    const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 50, 60);
    const Vector3 v{1, 2, 3};
    ExpectVecNear((a * b) * v, a * (b * v), 1e-5f);
    ExpectVecNear(Quaternion::Inverse(a) * (a * v), v, 1e-5f);
    EXPECT_TRUE(Quaternion::Inverse(a) * a == Quaternion::identity);
}

TEST(Quaternion, LerpClampsItsParameter) {
    const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Lerp(a, b, -1) == a);
    EXPECT_TRUE(Quaternion::Lerp(a, b, 2) == b);
    // Halfway is the one inner point where a normalized lerp matches the true angle, by symmetry.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0, 1e-3f);
    // unclamped keeps going past b
    EXPECT_GT(Quaternion::Angle(Quaternion::LerpUnclamped(a, b, 2), a), 120);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 5) == b);
    // Only Slerp turns at constant speed: a normalized lerp at one third of 90 degrees would land
    // near 29.3, far outside this tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 1.0f / 3), Quaternion::Euler(0, 30, 0)), 0, 1e-3f);
}

TEST(Quaternion, LerpTakesTheShortWay) {
    // 10 and 350 degrees sit 20 apart; the long way round would meet at 180
    const Quaternion a = Quaternion::Euler(0, 0, 10), b = Quaternion::Euler(0, 0, 350);
    // The half angles are 5 and 175 degrees, so the dot product is cos(170°), about -0.98. The
    // guard makes sure the case where one end has to be negated is the one being tested.
    ASSERT_LT(Quaternion::Dot(a, b), 0.0f);
    const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
    EXPECT_TRUE(mid == Quaternion::identity) << mid.EulerAngles().z;
    // The plain average of the two ends has length cos(5°), about 0.996, so the result must be
    // normalized again.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(mid, mid)), 1.0f, 1e-6f);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::identity);
    // the sign of an input does not matter
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(Quaternion::Lerp(a, negB, 0.25f) == Quaternion::Lerp(a, b, 0.25f));
}

TEST(Quaternion, AngleBetweenRotations) {
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90, 1e-4f);
    // The dot product is about -0.707 here; without its absolute value the angle would come out as
    // 2 * 135 = 270.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion(-q.x, -q.y, -q.z, -q.w)), 90, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(q, q), 0, 1e-4f);
}

TEST(Quaternion, LookRotationFacesForwardAndKeepsUp) {
    ExpectVecNear(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right, 1e-6f);
    ExpectVecNear(Quaternion::LookRotation(Vector3::right) * Vector3::up, Vector3::up, 1e-6f);
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::forward) == Quaternion::identity);
    const Vector3 dir = Vector3(1, -2, 3).Normalized();
    const Quaternion q = Quaternion::LookRotation(dir, Vector3::up);
    ExpectVecNear(q * Vector3::forward, dir, 1e-6f);
    // The local right axis lies level, at a right angle to world up, even though dir points
    // downwards.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right, Vector3::up), 0, 1e-6f) << "no roll";
    // degenerate inputs still give a rotation
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
    // Forward and up are parallel, so their cross product is zero and gives no right axis. Only
    // the facing is checked; the roll chosen in this case is left open.
    ExpectVecNear(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up, 1e-6f);
}

TEST(Quaternion, FromToRotationIncludingOpposites) {
    ExpectVecNear(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::right, Vector3::up, 1e-6f);
    ExpectVecNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back, 1e-6f);
    const Vector3 a = Vector3(1, 2, 3).Normalized(), b = Vector3(-3, 1, 0.5f).Normalized();
    ExpectVecNear(Quaternion::FromToRotation(a, b) * a, b, 1e-6f);
    // Opposite vectors have a zero cross product, so the half turn needs some other axis
    // perpendicular to a. A slanted vector tests that choice away from the coordinate axes.
    ExpectVecNear(Quaternion::FromToRotation(a, -a) * a, -a, 1e-6f);
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up) == Quaternion::identity);
}

TEST(Quaternion, RotateTowardsStepsAndStops) {
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30);
    EXPECT_NEAR(Quaternion::Angle(step, Quaternion::Euler(0, 30, 0)), 0, 1e-3f);
    // The limit of 200 exceeds the 90 degrees left, so the target's own y is expected back, bit
    // for bit.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, target, 200).y, target.y);
}

TEST(Quaternion, NormalizedAndInverseOfZeroDoNotMakeNaN) {
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).Normalized() == Quaternion::identity);
    // The length is sqrt(8), and 2 / 2.828 gives 0.7071.
    const Quaternion n = Quaternion(0, 0, 2, 2).Normalized();
    EXPECT_NEAR(n.z, 0.70710678f, 1e-7f);
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(0, 0, 0, 0)) == Quaternion::identity);
}

}  // namespace
