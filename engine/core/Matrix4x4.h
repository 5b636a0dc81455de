#pragma once
// A 4x4 matrix, column-major (m[col * 4 + row]) as OpenGL takes it; points
// are columns, so M * p transforms p.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {0};

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, Vector4 v);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Scale first, then rotate, then move.
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);

    friend inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    Vector4 operator*(Vector4 v) const;

    // Full transform with the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Direction: ignores translation.
    Vector3 MultiplyVector(Vector3 v) const;

    // The general inverse; a singular matrix gives the zero matrix (TryInverse says so).
    Matrix4x4 Inverse() const;
    bool TryInverse(Matrix4x4& out) const;
    float Determinant() const;
    Matrix4x4 Transpose() const;

    // Clip space for OpenGL (depth -1 at zNear, +1 at zFar) from our view space,
    // where the camera looks down +Z. Throws std::invalid_argument for a
    // degenerate frustum (zNear == zFar, fov outside (0, 180), aspect <= 0).
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // Throws std::invalid_argument when a pair of planes coincide.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World to view for a camera at eye looking at target (along +Z in view).
    // A target at the eye keeps the camera looking along world +Z.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    const float* Data() const { return m; }
    float* Data() { return m; }

    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

// Inline: every transform that moves builds and multiplies these each frame.
inline Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 out = identity;
    out(0, 0) = 1 - 2 * (y * y + z * z);
    out(0, 1) = 2 * (x * y - w * z);
    out(0, 2) = 2 * (x * z + w * y);
    out(1, 0) = 2 * (x * y + w * z);
    out(1, 1) = 1 - 2 * (x * x + z * z);
    out(1, 2) = 2 * (y * z - w * x);
    out(2, 0) = 2 * (x * z - w * y);
    out(2, 1) = 2 * (y * z + w * x);
    out(2, 2) = 1 - 2 * (x * x + y * y);
    return out;
}

inline Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    const Matrix4x4 r = Rotate(rot);
    Matrix4x4 out = r;
    for (int row = 0; row < 3; ++row) {
        out(row, 0) = r(row, 0) * scale.x;
        out(row, 1) = r(row, 1) * scale.y;
        out(row, 2) = r(row, 2) * scale.z;
    }
    out(0, 3) = pos.x;
    out(1, 3) = pos.y;
    out(2, 3) = pos.z;
    return out;
}

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
            out(row, col) = s;
        }
    }
    return out;
}

inline Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const auto& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

inline Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const auto& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,  //
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,  //
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

}  // namespace engine
