/*
 * Builds, applies and inverts 4x4 transforms over sixteen floats stored column by column. Vectors
 * are columns multiplied on the right, so translation sits in column 3 and the bottom row produces
 * w. The determinant and the inverse share one set of 2x2 minors, computed in double and narrowed
 * to float at the end. The projection builders throw on input that would divide by zero, while a
 * singular inverse is reported by return value.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

Vector4 Matrix4x4::GetColumn(int col) const {
    const float* c = m + col * 4;
    return {c[0], c[1], c[2], c[3]};
}

// A row is spread out with a stride of four: row 1 is m[1], m[5], m[9], m[13].
Vector4 Matrix4x4::GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }

// Overwrites four neighbouring floats; col must be 0 to 3, as nothing checks it.
void Matrix4x4::SetColumn(int col, Vector4 v) {
    float* c = m + col * 4;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
    c[3] = v.w;
}


Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 out = identity;
    out(0, 3) = v.x;
    out(1, 3) = v.y;
    out(2, 3) = v.z;
    return out;
}


Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 out = identity;
    out(0, 0) = v.x;
    out(1, 1) = v.y;
    out(2, 2) = v.z;
    return out;
}


// Column 3 is scaled by v.w, so w = 1 applies the translation and w = 0 leaves it out.
Vector4 Matrix4x4::operator*(Vector4 v) const {
    const auto& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// The divide by w matters for projections; with a bottom row of 0, 0, 0, 1 it divides by 1. A
// point whose w comes out 0 gives infinities or NaN.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}


namespace {

// Cofactor expansion by 2x2 minors, in double so long chains of transforms
// invert cleanly.
struct Minors {
    // The s minors come from rows 0 and 1, the c minors from rows 2 and 3. Both number the column
    // pairs 01, 02, 03, 12, 13, 23, so Det multiplies pairs that share no column, and their
    // indices add up to 5.
    double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
    double Det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors MinorsOf(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors n;
    n.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

}  // namespace

float Matrix4x4::Determinant() const { return static_cast<float>(MinorsOf(*this).Det()); }

// The out matrix must not be this one: entries are written while later ones still read the source.
bool Matrix4x4::TryInverse(Matrix4x4& out) const {
    const Minors n = MinorsOf(*this);
    const double det = n.Det();
    // Only an exact zero counts as singular, so a tiny determinant still inverts. The finite test
    // also catches NaN and infinite entries.
    if (det == 0.0 || !std::isfinite(det)) {
        out = zero;
        return false;
    }
    const double inv = 1.0 / det;
    auto e = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
    auto set = [&](int r, int c, double v) { out(r, c) = static_cast<float>(v * inv); };
    set(0, 0, e(1, 1) * n.c5 - e(1, 2) * n.c4 + e(1, 3) * n.c3);
    set(0, 1, -e(0, 1) * n.c5 + e(0, 2) * n.c4 - e(0, 3) * n.c3);
    set(0, 2, e(3, 1) * n.s5 - e(3, 2) * n.s4 + e(3, 3) * n.s3);
    set(0, 3, -e(2, 1) * n.s5 + e(2, 2) * n.s4 - e(2, 3) * n.s3);
    set(1, 0, -e(1, 0) * n.c5 + e(1, 2) * n.c2 - e(1, 3) * n.c1);
    set(1, 1, e(0, 0) * n.c5 - e(0, 2) * n.c2 + e(0, 3) * n.c1);
    set(1, 2, -e(3, 0) * n.s5 + e(3, 2) * n.s2 - e(3, 3) * n.s1);
    set(1, 3, e(2, 0) * n.s5 - e(2, 2) * n.s2 + e(2, 3) * n.s1);
    set(2, 0, e(1, 0) * n.c4 - e(1, 1) * n.c2 + e(1, 3) * n.c0);
    set(2, 1, -e(0, 0) * n.c4 + e(0, 1) * n.c2 - e(0, 3) * n.c0);
    set(2, 2, e(3, 0) * n.s4 - e(3, 1) * n.s2 + e(3, 3) * n.s0);
    set(2, 3, -e(2, 0) * n.s4 + e(2, 1) * n.s2 - e(2, 3) * n.s0);
    set(3, 0, -e(1, 0) * n.c3 + e(1, 1) * n.c1 - e(1, 2) * n.c0);
    set(3, 1, e(0, 0) * n.c3 - e(0, 1) * n.c1 + e(0, 2) * n.c0);
    set(3, 2, -e(3, 0) * n.s3 + e(3, 1) * n.s1 - e(3, 2) * n.s0);
    set(3, 3, e(2, 0) * n.s3 - e(2, 1) * n.s1 + e(2, 2) * n.s0);
    return true;
}

// A singular matrix gives the zero matrix here; call TryInverse to tell the cases apart.
Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 out;
    TryInverse(out);
    return out;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = (*this)(c, r);
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(fovYDegrees > 0.0f && fovYDegrees < 180.0f))
        throw std::invalid_argument(fmt::format("perspective field of view must lie in (0, 180), got {}", fovYDegrees));
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        throw std::invalid_argument(fmt::format("perspective aspect must be positive, got {}", aspect));
    if (zNear == zFar || !std::isfinite(zNear) || !std::isfinite(zFar))
        throw std::invalid_argument(
            fmt::format("perspective near and far planes must differ, got {} and {}", zNear, zFar));
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * Mathf::Deg2Rad);
    // Not started from identity: a 1 left at (3, 3) would make w = z + 1.
    Matrix4x4 out;
    out(0, 0) = f / aspect;
    out(1, 1) = f;
    // View z grows away from the camera, so w = +z and depth runs -1..1 from near to far.
    out(2, 2) = (zFar + zNear) / (zFar - zNear);
    // With near 1 and far 3 the depth row is 2 and -3: z = 1 gives (2 - 3) / 1 = -1, z = 3 gives
    // (6 - 3) / 3 = 1.
    out(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    out(3, 2) = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar)
        throw std::invalid_argument(fmt::format("orthographic box is flat: x {}..{}, y {}..{}, z {}..{}", left, right,
                                                bottom, top, zNear, zFar));
    // Identity keeps the bottom row, so w stays 1 and depth is linear. For x from 0 to 10 the
    // scale is 0.2 and the offset -1, taking 0 to -1 and 10 to 1.
    Matrix4x4 out = identity;
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = 2.0f / (zFar - zNear);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return out;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // The camera's own placement is TRS(eye, look, 1); the view is its rigid
    // inverse: the transposed rotation and the eye moved back through it.
    const Matrix4x4 r = Rotate(Quaternion::LookRotation(target - eye, up));
    Matrix4x4 out = identity;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out(row, col) = r(col, row);
    // The eye has to land on the origin, so the translation is the negated, already rotated eye,
    // not the eye itself.
    const Vector3 t = out.MultiplyVector(eye);
    out(0, 3) = -t.x;
    out(1, 3) = -t.y;
    out(2, 3) = -t.z;
    return out;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding NaN differs even from
// itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace engine
