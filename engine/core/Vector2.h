/*
 * Small value-type arithmetic for the plane, usable in constant expressions except where a square
 * root is needed. Lengths and distances come down to SqrMagnitude, and Lerp is LerpUnclamped with
 * t clamped first. Compound operators and Normalize change the vector in place; the other
 * operations return a new one.
 */
#pragma once
// A point or direction in the plane: two 32-bit floats.

#include <cmath>
#include <stdexcept>

#include "engine/core/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here: a constexpr member of type Vector2 needs the complete type, so the
    // values follow the struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    constexpr float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }
    constexpr float operator[](int i) const {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }

    // Saves the square root; compare it with squared limits, as MoveTowards does.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    // The unit vector along this one; the zero vector stays zero. Scaled first,
    // so very short and very long vectors still come out unit length.
    Vector2 Normalized() const {
        // The larger component becomes 1 or -1, so squaring cannot overflow: {3e30, 4e30} scales
        // to {0.75, 1}, whose length is 1.25, giving {0.6, 0.8}.
        const float m = Mathf::Max(std::fabs(x), std::fabs(y));
        if (m == 0.0f) return {};
        const Vector2 s{x / m, y / m};
        const float len = s.Magnitude();
        return {s.x / len, s.y / len};
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Exact comparison with no tolerance; a vector holding NaN is unequal even to itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // A t outside 0 to 1 runs past the ends: from {0, 0} to {10, 0}, 1.5 gives {15, 0}.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
        const Vector2 d = target - cur;
        const float sq = d.SqrMagnitude();
        // Returning target itself lands on it exactly and keeps a zero distance out of the
        // division below. A negative maxDelta skips the arrival test and moves cur away from
        // target.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
        // From {0, 0} towards {3, 4} with maxDelta 2, sq is 25, the direction {0.6, 0.8} and the
        // result {1.2, 1.6}.
        return cur + d / std::sqrt(sq) * maxDelta;
    }
};

inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

}  // namespace engine
