#pragma once
// A rotation as a unit quaternion. Euler angles are degrees applied z, then
// x, then y (q = qy * qx * qz); vectors rotate as v' = q * v.

#include <cmath>

#include "engine/core/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees);
    // Each angle in [0, 360); x comes back in [0, 90] or [270, 360).
    Vector3 EulerAngles() const;

    // Turns `degrees` about `axis`; a zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // (a * b) * v == a * (b * v): b is applied first.
    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = v + w t + u x t with t = 2 (u x v), for a unit quaternion.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    static constexpr Quaternion Inverse(const Quaternion& q);
    Quaternion Normalized() const;  // a zero quaternion gives the identity
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle of the turn from a to b in degrees, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Normalised linear interpolation the short way; Lerp clamps t to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Constant-speed interpolation the short way; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

    // Turns forward (0, 0, 1) to `forward` with its up as close to `up` as it can.
    // A zero forward gives the identity; an up along forward is replaced.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // The shortest turn taking direction `from` to direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Turns from towards to by at most maxDegrees, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    // The same rotation: q and -q count as equal, as do tiny differences.
    friend bool operator==(const Quaternion& a, const Quaternion& b);
    friend bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

// The hot operations live here, inline: the per-frame paths (transforms,
// physics placement, rays) call them for every plank. The working precision
// of the normalisation is double, as everywhere in the rotation code.
constexpr Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

namespace detail {
inline Quaternion UnitQuaternion(double x, double y, double z, double w) {
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0.0 || !std::isfinite(n)) return Quaternion::identity;
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n), static_cast<float>(w / n)};
}
}  // namespace detail

inline Quaternion Quaternion::Normalized() const { return detail::UnitQuaternion(x, y, z, w); }

inline Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const double sign = Dot(a, b) < 0.0f ? -1.0 : 1.0;
    const double ta = 1.0 - t, tb = sign * t;
    return detail::UnitQuaternion(a.x * ta + b.x * tb, a.y * ta + b.y * tb, a.z * ta + b.z * tb, a.w * ta + b.w * tb);
}

}  // namespace engine
