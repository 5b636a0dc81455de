/*
 * Builds rotations from Euler angles, axis-angle pairs and directions, reads them back, and
 * measures or blends the turn between two of them. The work is done in double: float input is
 * widened, combined with the helpers below, and narrowed by ToF as the last step. Unit guards the
 * code that takes quaternions from a caller, so those need not be normalised first, while equality
 * compares the raw values. LookRotation falls back on FromToRotation, and RotateTowards measures
 * with Angle before it blends with SlerpUnclamped. Nothing here keeps state between calls.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg2Rad = kPi / 180.0;
constexpr double kRad2Deg = 180.0 / kPi;

// Working precision for the trigonometry: floats only at the end.
struct Q {
    double x, y, z, w;
};

// The product applies b first, then a. It does not renormalise, so unit inputs give a unit result
// only up to rounding.
Q Mul(const Q& a, const Q& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Q ToQ(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

Quaternion ToF(const Q& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// Unit length, or the identity for a zero quaternion.
Q Unit(const Q& q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // An infinite or NaN component makes n non-finite, and dividing by it would spread NaN into
    // the result.
    if (n == 0.0 || !std::isfinite(n)) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Sine and cosine of an angle in degrees, exact at every multiple of 90 so
// quarter turns stay quarter turns.
void SinCosDeg(double deg, double& s, double& c) {
    // No turn about this axis, as in the ball's spin: the sums below would
    // give the same signed zero and one.
    if (deg == 0.0) {
        s = deg;
        c = 1.0;
        return;
    }
    const double r = std::fmod(deg, 360.0);
    // Taking the nearest quarter turn leaves a remainder within 45 degrees either way. For 90 the
    // quadrant is 1 and the remainder 0, so s is exactly 1 and c is zero.
    const long quadrant = std::lround(r / 90.0);
    const double rem = (r - static_cast<double>(quadrant) * 90.0) * kDeg2Rad;
    const double rs = std::sin(rem), rc = std::cos(rem);
    // In C++ the remainder of a negative number is negative, so 4 is added first: -90 degrees has
    // quadrant -1, which lands in case 3 and gives s = -1, c = 0.
    switch (((quadrant % 4) + 4) % 4) {
        case 0:
            s = rs;
            c = rc;
            break;
        case 1:
            s = rc;
            c = -rs;
            break;
        case 2:
            s = -rs;
            c = -rc;
            break;
        default:
            s = -rc;
            c = rs;
            break;
    }
}

// An angle in radians as degrees in [0, 360). Noise just below a full turn
// reads as 0, and so does -0.
float NormalizeDegrees(double rad) {
    double a = std::fmod(rad * kRad2Deg, 360.0);
    if (a < 0.0) a += 360.0;
    // A tiny negative angle such as -1e-9 has just been lifted to almost 360; this brings it back
    // to 0.
    if (360.0 - a < 1e-4) a = 0.0;
    float f = static_cast<float>(a);
    if (f >= 360.0f) f = 0.0f;
    // Adding positive zero turns -0 into +0 and changes no other value.
    return f + 0.0f;
}

// The rotation whose matrix has columns right, up and forward (orthonormal).
Q FromBasis(const double r[3], const double u[3], const double f[3]) {
    const double m00 = r[0], m10 = r[1], m20 = r[2];
    const double m01 = u[0], m11 = u[1], m21 = u[2];
    const double m02 = f[0], m12 = f[1], m22 = f[2];
    const double trace = m00 + m11 + m22;
    Q q;
    // Each branch solves first for a component that is large, so the divisor s stays well away
    // from zero. With the identity basis the trace is 3, s is 4 and w is 1; with half a turn about
    // y the trace is -1, m11 is the largest and y comes out as 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return Unit(q);
}

// The second division, in double, removes the float rounding left by Normalized. A zero vector is
// left at zero, which callers detect with LenD.
void UnitVec(Vector3 v, double out[3]) {
    const Vector3 n = v.Normalized();
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
    const double len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len > 0.0) {
        for (int i = 0; i < 3; ++i) out[i] /= len;
    }
}

// out must not be a or b: its elements are written while the inputs are still being read.
void CrossD(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double DotD(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double LenD(const double a[3]) { return std::sqrt(DotD(a, a)); }

}  // namespace

// A quaternion holds the sine and cosine of half the angle, hence the 0.5. A y of 180 is looked up
// as 90 and gives exactly (0, 1, 0, 0).
Quaternion Quaternion::Euler(float x, float y, float z) {
    double sx, cx, sy, cy, sz, cz;
    SinCosDeg(static_cast<double>(x) * 0.5, sx, cx);
    SinCosDeg(static_cast<double>(y) * 0.5, sy, cy);
    SinCosDeg(static_cast<double>(z) * 0.5, sz, cz);
    // z first, then x, then y.
    return ToF(Mul(Mul(Q{0, sy, 0, cy}, Q{sx, 0, 0, cx}), Q{0, 0, sz, cz}));
}

Quaternion Quaternion::Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 Quaternion::EulerAngles() const {
    const Q q = Unit(ToQ(*this));
    // The entries of R = Ry * Rx * Rz that the three angles come from.
    const double r00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double r02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double r10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double r11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double r12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double r20 = 2.0 * (q.x * q.z - q.w * q.y);
    const double r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    // r10 and r11 are cos x times the sine and cosine of z, so this root is the size of cos x.
    // Being non-negative, it keeps x between -90 and 90 degrees.
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    const double ax = std::atan2(-r12, cosX);
    double ay, az;
    // Below this threshold the pairs used for y and z are both close to zero, and their ratios
    // would be mostly noise.
    if (cosX > 1e-4) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so
        // all of it goes to y.
        ay = std::atan2(-r20, r00);
        az = 0.0;
    }
    return {NormalizeDegrees(ax), NormalizeDegrees(ay), NormalizeDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double n[3];
    UnitVec(axis, n);
    if (LenD(n) == 0.0) return identity;
    double s, c;
    SinCosDeg(static_cast<double>(degrees) * 0.5, s, c);
    return ToF({n[0] * s, n[1] * s, n[2] * s, c});
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Q q = Unit(ToQ(*this));
    // q and -q are the same rotation; choosing w >= 0 keeps the angle within [0, 180]. A turn of
    // 270 about +y is reported as 90 about -y.
    if (q.w < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
    const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // atan2 on sine and cosine stays accurate for small turns, where acos of a w near 1 loses
    // digits.
    degrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kRad2Deg);
    if (s == 0.0) {
        axis = Vector3::right;
    } else {
        axis = {static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
    }
}


float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const Q qa = Unit(ToQ(a)), qb = Unit(ToQ(b));
    // The conjugate of a times b is the turn that separates them. Its w may have either sign, so
    // fabs below selects the shorter way round.
    const Q r = Mul({-qa.x, -qa.y, -qa.z, qa.w}, qb);
    const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return static_cast<float>(2.0 * std::atan2(s, std::fabs(r.w)) * kRad2Deg);
}


Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Q qa = Unit(ToQ(a));
    Q qb = Unit(ToQ(b));
    double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    // Negating b leaves its rotation unchanged but puts it on the near side of a, so the blend
    // takes the short way.
    if (d < 0.0) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        d = -d;
    }
    double ka, kb;
    if (d > 1.0 - 1e-10) {
        // Nearly the same rotation: a straight blend is as good and stays finite.
        ka = 1.0 - t;
        kb = t;
    } else {
        const double theta = std::acos(std::min(d, 1.0));
        const double st = std::sin(theta);
        // theta is half the turn between the rotations. For a turn of 90 degrees and t = 0.5, both
        // weights are sin 22.5 / sin 45, about 0.541. A t outside [0, 1] carries on along the same
        // arc.
        ka = std::sin((1.0 - t) * theta) / st;
        kb = std::sin(t * theta) / st;
    }
    return ToF(Unit({qa.x * ka + qb.x * kb, qa.y * ka + qb.y * kb, qa.z * ka + qb.z * kb, qa.w * ka + qb.w * kb}));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    double f[3], u[3], r[3];
    UnitVec(forward, f);
    if (LenD(f) == 0.0) return identity;
    UnitVec(up, u);
    CrossD(u, f, r);
    // This length is the sine of the angle between up and forward, so it vanishes when they are
    // parallel or up is zero.
    const double rl = LenD(r);
    if (rl < 1e-6) return FromToRotation(Vector3::forward, forward);  // up gives no roll
    for (double& c : r) c /= rl;
    double u2[3];
    // f and r are unit length and square to each other, so u2 needs no normalising. The operand
    // order matters: swapping it would point up the other way.
    CrossD(f, r, u2);
    return ToF(FromBasis(r, u2, f));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    double f[3], t[3];
    UnitVec(from, f);
    UnitVec(to, t);
    if (LenD(f) == 0.0 || LenD(t) == 0.0) return identity;
    const double d = DotD(f, t);
    if (d + 1.0 < 1e-14) {
        // Opposite directions: half a turn about any axis square to `from`.
        const double right[3] = {1, 0, 0}, upAxis[3] = {0, 1, 0};
        double axis[3];
        CrossD(f, right, axis);
        // If `from` lies along x, its cross product with right vanishes, so the y axis is used
        // instead.
        if (LenD(axis) < 1e-6) CrossD(f, upAxis, axis);
        const double l = LenD(axis);
        return ToF({axis[0] / l, axis[1] / l, axis[2] / l, 0.0});
    }
    double c[3];
    CrossD(f, t, c);
    // The cross product has length sin θ and the last term is 1 + cos θ, which is the half-angle
    // quaternion scaled by 2 cos(θ/2); Unit removes the scale. From x to y gives (0, 0, 1, 1), a
    // quarter turn about z.
    return ToF(Unit({c[0], c[1], c[2], 1.0 + d}));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Besides saving work, this keeps the division below from dividing by zero.
    if (angle == 0.0f) return to;
    // The fraction of the turn allowed: 90 degrees apart with a maximum of 30 gives t = 1/3.
    const float t = std::min(1.0f, maxDegrees / angle);
    if (t == 1.0f) return to;
    return SlerpUnclamped(from, to, t);
}

// For unit quaternions the dot product is the cosine of half the turn between them, so rotations
// within about 0.16 degrees compare equal. The relation is therefore not transitive.
bool operator==(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f; }

}  // namespace engine
