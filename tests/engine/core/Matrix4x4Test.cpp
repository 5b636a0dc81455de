/*
 * Checks the 4x4 matrix against answers reached another way: quaternion arithmetic, products
 * applied one point at a time, and inverses multiplied back to the identity. In a * b the
 * right-hand matrix acts first, storage is column-major, and view space is left-handed with +z
 * ahead. Projections put the near plane at depth -1 and the far plane at 1. Code that builds or
 * uploads matrices depends on these conventions, so a changed sign or order shows up here.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Matrix4x4.h"

using namespace engine;

namespace {

void ExpectVecNear(Vector3 got, Vector3 want, float eps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

void ExpectIdentity(const Matrix4x4& m, float eps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, eps) << r << "," << c;
}

// The scales are unequal and one is negative, so a wrong order of scale and rotation, or a lost
// mirroring, changes the result.
struct Placement {
    Vector3 pos{4, -2, 7};
    Quaternion rot = Quaternion::Euler(30, -50, 110);
    Vector3 scale{2, 0.5f, -3};
};

TEST(Matrix4x4, TRSScalesThenRotatesThenMoves) {
    const Placement p;
    const Matrix4x4 m = Matrix4x4::TRS(p.pos, p.rot, p.scale);
    const Vector3 point{1, 2, 3};
    const Vector3 byHand = p.pos + p.rot * Vector3::Scale(p.scale, point);
    ExpectVecNear(m.MultiplyPoint3x4(point), byHand, 1e-5f);
    ExpectVecNear(m.MultiplyPoint(point), byHand, 1e-5f);
    // A vector is a direction, so it is scaled and rotated but the position is left out.
    ExpectVecNear(m.MultiplyVector(point), p.rot * Vector3::Scale(p.scale, point), 1e-5f);
    // column-major: the translation is the last column, as OpenGL reads it
    EXPECT_EQ(m.Data()[12], 4);
    // Element (row, column) lies at column * 4 + row, so the last column fills indices 12 to 15.
    EXPECT_EQ(m.Data()[13], -2);
    EXPECT_EQ(m.Data()[14], 7);
    EXPECT_EQ(m.Data()[15], 1);
}

TEST(Matrix4x4, ProductComposesLikeTransforms) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Matrix4x4 b = Matrix4x4::TRS({-5, 0, 1}, Quaternion::Euler(45, 0, 10), {1, 3, 1});
    const Vector3 p{0.5f, -1, 2};
    // The rotations and offsets do not commute, so multiplying in the other order would fail.
    ExpectVecNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-5f);
    EXPECT_EQ(a * Matrix4x4::identity, a);
}

TEST(Matrix4x4, InverseUndoesGeneralMatrices) {
    const Placement p;
    const Matrix4x4 trs = Matrix4x4::TRS(p.pos, p.rot, p.scale);
    ExpectIdentity(trs * trs.Inverse(), 1e-5f);
    ExpectIdentity(trs.Inverse() * trs, 1e-5f);
    const Vector3 point{1, 2, 3};
    ExpectVecNear(trs.Inverse().MultiplyPoint(trs.MultiplyPoint(point)), point, 1e-5f);
    // a projection has a bottom row, so this takes the full inverse
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    ExpectIdentity(proj * proj.Inverse(), 1e-4f);
}

TEST(Matrix4x4, SingularMatrixReportsFailure) {
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    // Starting from the identity shows that a failed TryInverse overwrites its output with zeros.
    // Callers must look at the returned flag, since the old value is lost.
    Matrix4x4 out = Matrix4x4::identity;
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix4x4::zero);
    EXPECT_EQ(flat.Inverse(), Matrix4x4::zero);
    EXPECT_EQ(flat.Determinant(), 0);
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), Vector3::one);
    const Matrix4x4 t = m.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(t.Transpose(), m);
}

TEST(Matrix4x4, PerspectiveMapsTheViewFrustumIntoClipSpace) {
    const float near = 0.5f, far = 50, aspect = 16.0f / 9.0f;
    const Matrix4x4 proj = Matrix4x4::Perspective(60, aspect, near, far);
    // in front of the camera means positive view z
    const Vector3 ndc = proj.MultiplyPoint({1, -0.5f, 10});
    for (float c : {ndc.x, ndc.y, ndc.z}) {
        EXPECT_GT(c, -1);
        EXPECT_LT(c, 1);
    }
    EXPECT_GT(ndc.x, 0) << "right stays right";
    EXPECT_LT(ndc.y, 0) << "down stays down";
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, near}).z, -1, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, far}).z, 1, 1e-5f);
    // the frustum's top-right edge lands on the clip corner
    const float halfH = std::tan(30 * Mathf::Deg2Rad) * 10;
    const Vector3 corner = proj.MultiplyPoint({halfH * aspect, halfH, 10});
    EXPECT_NEAR(corner.x, 1, 1e-5f);
    EXPECT_NEAR(corner.y, 1, 1e-5f);
    // a point behind the camera gets a negative w and is clipped
    EXPECT_LT((proj * Vector4{0, 0, -5, 1}).w, 0);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoTheCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
    ExpectVecNear(o.MultiplyPoint({-4, -3, 1}), {-1, -1, -1}, 1e-6f);
    ExpectVecNear(o.MultiplyPoint({4, 3, 11}), {1, 1, 1}, 1e-6f);
    // Depth 6 is halfway between 1 and 11 and lands on 0, because an orthographic projection keeps
    // depth linear.
    ExpectVecNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0}, 1e-6f);
}

// Each case would divide by zero or use an unbounded tangent: equal planes, a field of view of 0
// or 180 degrees, no aspect, and a box of no width.
TEST(Matrix4x4, DegenerateProjectionsThrow) {
    EXPECT_THROW(Matrix4x4::Perspective(60, 1, 5, 5), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(0, 1, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(180, 1, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Perspective(60, 0, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), std::invalid_argument);
}

TEST(Matrix4x4, LookAtPutsTheTargetStraightAhead) {
    const Vector3 eye{10, 2, 0};
    const Matrix4x4 view = Matrix4x4::LookAt(eye, {0, 2, 0}, Vector3::up);
    // the camera looks along world -x; the target is 10 ahead
    ExpectVecNear(view.MultiplyPoint({0, 2, 0}), {0, 0, 10}, 1e-5f);
    // A point one above the eye has no depth and keeps its height, which fixes the camera's up
    // axis.
    ExpectVecNear(view.MultiplyPoint({10, 3, 0}), {0, 1, 0}, 1e-5f);
    // left-handed: looking along -x, the camera's right is world +z
    ExpectVecNear(view.MultiplyPoint({10, 2, 1}), {1, 0, 0}, 1e-5f);
    // and it is the inverse of the camera's own placement
    const Matrix4x4 placement = Matrix4x4::TRS(eye, Quaternion::LookRotation(Vector3{-1, 0, 0}), Vector3::one);
    // The placement takes camera space to the world and the view takes it back, so the product is
    // the identity.
    ExpectIdentity(view * placement, 1e-5f);
}

}  // namespace
