/*
 * Checks the built-in meshes and the box arithmetic that renderer bounds rest on, without needing
 * a GL context. One parameterised suite runs its size and winding checks over a table of shapes
 * and expected sizes, reading vertices and indices straight from each mesh. The Bounds tests
 * compare against corners and limits worked out by hand. The last test joins the two halves: a
 * MeshRenderer under a rolled parent must report the mesh's own box carried through the whole
 * chain of transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRenderTypes.h"
#include "RenderFixture.h"

using namespace engine;

namespace {

struct ShapeCase {
    MeshShape shape;
    Vector3 size;
};

class BuiltinMesh : public ::testing::TestWithParam<ShapeCase> {};

}  // namespace

TEST_P(BuiltinMesh, HasTheDocumentedSizeAroundItsOrigin) {
    const Mesh& m = Mesh::Builtin(GetParam().shape);
    const Bounds b = m.GetBounds();
    const Vector3 want = GetParam().size;
    EXPECT_NEAR(b.Size().x, want.x, 0.04f) << m.Name();
    EXPECT_NEAR(b.Size().y, want.y, 0.04f) << m.Name();
    EXPECT_NEAR(b.Size().z, want.z, 0.04f) << m.Name();
    // The box grows by 1e-5 in full size, half of that on each side, so that rounding in centre
    // and extents cannot put a vertex lying exactly on a face outside.
    const Bounds loose(b.center, b.Size() + Vector3::one * 1e-5f);
    for (const auto& v : m.Vertices()) EXPECT_TRUE(loose.Contains(v.position)) << m.Name();
}

// The renderer culls with clockwise front faces (our world is left-handed);
// a triangle wound the other way vanishes or shows its inside.
TEST_P(BuiltinMesh, TrianglesWindClockwiseSeenFromOutside) {
    const Mesh& m = Mesh::Builtin(GetParam().shape);
    const Vector3 centre = m.GetBounds().center;
    ASSERT_GT(m.TriangleCount(), 0u);
    for (size_t t = 0; t < m.TriangleCount(); ++t) {
        const MeshVertex& a = m.Vertices()[m.Indices()[t * 3]];
        const MeshVertex& b = m.Vertices()[m.Indices()[t * 3 + 1]];
        const MeshVertex& c = m.Vertices()[m.Indices()[t * 3 + 2]];
        // In a left-handed world this product points towards a viewer who sees a, b, c run
        // clockwise, so a positive dot product with an outward direction means the winding is
        // right.
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // A triangle collapsed to a line or a point has no direction to compare, so it is left out
        // before the sign checks.
        if (face.SqrMagnitude() < 1e-12f) continue;
        EXPECT_GT(Vector3::Dot(face, a.normal + b.normal + c.normal), 0) << m.Name() << " triangle " << t;
        // The quad is flat and its centre lies in its own plane, so the dot product below would be
        // about zero and could not pass.
        if (GetParam().shape != MeshShape::Quad) {
            // Every built-in solid is convex: outward means away from the middle.
            const Vector3 mid = (a.position + b.position + c.position) / 3.0f;
            EXPECT_GT(Vector3::Dot(face, mid - centre), 0) << m.Name() << " triangle " << t;
        }
        EXPECT_NEAR(a.normal.Magnitude(), 1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltinMesh,
                         ::testing::Values(ShapeCase{MeshShape::Box, {1, 1, 1}},
                                           ShapeCase{MeshShape::Sphere, {1, 1, 1}},
                                           ShapeCase{MeshShape::Gem, {1, 0.8f, 1}},
                                           ShapeCase{MeshShape::Quad, {1, 1, 0}},
                                           ShapeCase{MeshShape::Cylinder, {1, 2, 1}}));

TEST(Bounds, TransformedHoldsEveryTransformedCorner) {
    const Bounds local({0.2f, -0.1f, 0.5f}, {1, 0.25f, 2.5f});
    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({0, 0, 0}, Quaternion::identity, {1, 1, 1}),
        Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(0, 0, 45), {1, 1, 1}),
        Matrix4x4::TRS({-1, 4, 0}, Quaternion::Euler(30, 60, -20), {2, 0.5f, 3}),
    };
    for (const Matrix4x4& m : cases) {
        const Bounds w = local.Transformed(m);
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        // The three low bits of i choose max or min per axis, so 0 to 7 visits each corner once: i
        // = 5 takes max x, min y, max z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? local.Max().x : local.Min().x, i & 2 ? local.Max().y : local.Min().y,
                                 i & 4 ? local.Max().z : local.Min().z};
            const Vector3 p = m.MultiplyPoint3x4(corner);
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        // The tightest box around the turned corners, not just any box holding them.
        EXPECT_TRUE(Approximately(w.Min(), lo, 1e-4f));
        EXPECT_TRUE(Approximately(w.Max(), hi, 1e-4f));
    }
}

TEST(Bounds, EncapsulateAndIntersect) {
    // A box of no size still counts as the point at its centre, so the origin stays inside when
    // the box grows.
    Bounds b({0, 0, 0}, {0, 0, 0});
    b.Encapsulate(Vector3{1, 2, -3});
    EXPECT_EQ(b.Min(), Vector3(0, 0, -3));
    EXPECT_EQ(b.Max(), Vector3(1, 2, 0));
    b.Encapsulate(Bounds({5, 0, 0}, {2, 2, 2}));
    EXPECT_EQ(b.Max(), Vector3(6, 2, 1));
    // The second argument is the full size, so this box spans x from 6 to 7 and shares just the
    // face x = 6: touching counts as intersecting. The next box starts at 7.5 and is clear.
    EXPECT_TRUE(b.Intersects(Bounds({6.5f, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds({8, 0, 0}, {1, 1, 1})));
}

// A plank rolled 45 degrees: the shop and the culling read this box.
TEST_F(HeadlessRenderTest, RendererWorldBoundsFollowItsTransform) {
    SceneObject* root = eng.CreateObject("Plank");
    root->GetTransform().SetPosition({0, 0, 10});
    root->GetTransform().SetEulerAngles({0, 0, 45});
    SceneObject* box = eng.CreateObject("Box");
    box->GetTransform().SetParent(&root->GetTransform(), false);
    box->GetTransform().SetLocalScale({1, 0.25f, 2.5f});
    auto* r = box->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->LocalBounds(), Mesh::Builtin(MeshShape::Box).GetBounds());
    const Bounds w = r->WorldBounds();
    // Turned by 45 degrees, the half sizes 0.5 and 0.125 each add their length times sqrt(0.5) to
    // both x and y, so e is about 0.442. The roll is about z, which keeps 2.5 / 2 = 1.25.
    const float e = (0.5f + 0.125f) * std::sqrt(0.5f);
    EXPECT_TRUE(Approximately(w.center, {0, 0, 10}, 1e-5f));
    EXPECT_TRUE(Approximately(w.extents, {e, e, 1.25f}, 1e-5f));
    // The object is scaled to 0.25 in y, yet the half height stays 1: local bounds follow the
    // current mesh and leave the scale to WorldBounds.
    r->SetMesh(MeshShape::Cylinder);
    EXPECT_NEAR(r->LocalBounds().extents.y, 1.0f, 1e-5f);
}
