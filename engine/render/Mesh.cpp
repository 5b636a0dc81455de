/*
 * Generates the built-in shapes and validates the data of each mesh constructed. The shape
 * functions feed positions and normals to a Builder, which derives the winding from the normals,
 * so they may list a triangle's corners in either order. Make then hands the arrays to the Mesh
 * constructor, which checks the indices and measures the bounds. Builtin keeps one finished copy
 * of each shape for the life of the process.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

class Builder {
public:
    uint16_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        // Indices have 16 bits, so one mesh can address 65536 vertices; the largest shape here,
        // the sphere, has 17 * 33 = 561.
        verts.push_back({p, n, uv});
        return static_cast<uint16_t>(verts.size() - 1);
    }
    // A triangle wound clockwise when seen from the side its vertex normals face.
    void Tri(uint16_t a, uint16_t b, uint16_t c) {
        const Vector3 pa = verts[a].position, pb = verts[b].position, pc = verts[c].position;
        // For the quad's first triangle the cross product is (0, 0, 1) while the normals sum to
        // (0, 0, -3). The dot product is negative, so two corners swap and the triangle turns to
        // face the way its normals do.
        const Vector3 face = Vector3::Cross(pb - pa, pc - pa);
        const Vector3 n = verts[a].normal + verts[b].normal + verts[c].normal;
        if (Vector3::Dot(face, n) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // A flat-shaded facet whose normal points away from `inside`.
    void Facet(Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
        // The sign of the cross product depends on the order of the corners, so the normal is
        // compared with the direction from `inside` to the facet's centre and flipped if it points
        // inwards. `inside` must lie within a convex shape for this to hold.
        Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        if (Vector3::Dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
        const auto uv = [](Vector3 p) { return Vector2(p.x + 0.5f, p.z + 0.5f); };
        // Each facet gets three vertices of its own; sharing them would need one normal for
        // several facets and lose the hard edges.
        Tri(Vertex(a, n, uv(a)), Vertex(b, n, uv(b)), Vertex(c, n, uv(c)));
    }
    // Moves both arrays out, so it has to be the last call on a builder.
    Mesh Make(std::string name) { return Mesh(std::move(name), std::move(verts), std::move(idx)); }

    std::vector<MeshVertex> verts;
    std::vector<uint16_t> idx;
};

Mesh MakeBox() {
    Builder b;
    const Vector3 normals[6] = {Vector3::right, Vector3::left,    Vector3::up,
                                Vector3::down,  Vector3::forward, Vector3::back};
    for (const Vector3 n : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::right : Vector3::up;
        const Vector3 v = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const uint16_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint16_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint16_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint16_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Tri(i0, i1, i2);
        b.Tri(i0, i2, i3);
    }
    return b.Make("Box");
}

Mesh MakeSphere() {
    constexpr int kSegments = 32, kRings = 16;
    Builder b;
    for (int r = 0; r <= kRings; ++r) {
        const float v = float(r) / kRings;
        const float theta = v * Mathf::PI;  // from the bottom pole up
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (int s = 0; s <= kSegments; ++s) {
            const float u = float(s) / kSegments;
            const float phi = u * 2.0f * Mathf::PI;
            const Vector3 n{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.Vertex(n * 0.5f, n, {u, v});
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Corners of one cell: i0 and i1 on ring r, i2 and i3 above them. For r = 1, s = 2
            // they are 35, 36, 68 and 69.
            const auto i0 = uint16_t(r * row + s), i1 = uint16_t(i0 + 1), i2 = uint16_t(i0 + row),
                       i3 = uint16_t(i2 + 1);
            // At a pole a whole ring falls on one point, so one of the cell's two triangles has no
            // area; these tests skip it.
            if (r > 0) b.Tri(i0, i1, i3);
            if (r < kRings - 1) b.Tri(i0, i3, i2);
        }
    }
    return b.Make("Sphere");
}

// A round brilliant seen from the side: a flat table, a crown of facets down
// to the girdle, and a pavilion running to a point.
Mesh MakeGem() {
    constexpr int kSides = 8;
    constexpr float kTableY = 0.3f, kTableR = 0.27f, kGirdleY = 0.08f, kTipY = -0.5f;
    // Girdle corners sit between the axes; this puts the flats 1 across.
    const float kGirdleR = 0.5f / std::cos(Mathf::PI / kSides);
    const Vector3 inside{0, -0.05f, 0};
    Builder b;
    std::array<Vector3, kSides> table{}, girdle{};
    for (int i = 0; i < kSides; ++i) {
        const float a = float(i) / kSides * 2.0f * Mathf::PI;
        // Girdle corners are turned half a step, so girdle[i] lies between table[i] and table[i +
        // 1]; the crown facets below rely on this.
        const float g = a + Mathf::PI / kSides;
        table[size_t(i)] = {std::cos(a) * kTableR, kTableY, std::sin(a) * kTableR};
        girdle[size_t(i)] = {std::cos(g) * kGirdleR, kGirdleY, std::sin(g) * kGirdleR};
    }
    const Vector3 top{0, kTableY, 0}, tip{0, kTipY, 0};
    for (size_t i = 0; i < kSides; ++i) {
        const size_t j = (i + 1) % kSides;
        // Each side adds a slice of the table, two crown triangles and one pavilion facet: 32
        // facets and 96 vertices in all.
        b.Facet(top, table[i], table[j], inside);
        b.Facet(table[i], table[j], girdle[i], inside);
        b.Facet(girdle[i], table[j], girdle[j], inside);
        b.Facet(girdle[i], girdle[j], tip, inside);
    }
    return b.Make("Gem");
}

Mesh MakeQuad() {
    Builder b;
    const Vector3 n = Vector3::back;  // faces a camera looking along +Z
    const uint16_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const uint16_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const uint16_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const uint16_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Tri(i0, i1, i2);
    b.Tri(i0, i2, i3);
    return b.Make("Quad");
}

Mesh MakeCylinder() {
    constexpr int kSegments = 32;
    constexpr float kR = 0.5f, kH = 1.0f;
    Builder b;
    for (int s = 0; s <= kSegments; ++s) {
        const float u = float(s) / kSegments;
        const float a = u * 2.0f * Mathf::PI;
        const Vector3 n{std::cos(a), 0, std::sin(a)};
        b.Vertex({n.x * kR, -kH, n.z * kR}, n, {u, 0});
        b.Vertex({n.x * kR, kH, n.z * kR}, n, {u, 1});
    }
    for (int s = 0; s < kSegments; ++s) {
        // Vertices come in bottom and top pairs, so even indices are at the bottom and i2, i3 are
        // the next pair round.
        const auto i0 = uint16_t(s * 2), i1 = uint16_t(i0 + 1), i2 = uint16_t(i0 + 2), i3 = uint16_t(i0 + 3);
        b.Tri(i0, i2, i3);
        b.Tri(i0, i3, i1);
    }
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 n{0, side, 0};
        // The caps get their own rim vertices because their normals point along Y, while those of
        // the side point outwards.
        const uint16_t centre = b.Vertex({0, side * kH, 0}, n, {0.5f, 0.5f});
        const uint16_t first = uint16_t(b.verts.size());
        for (int s = 0; s <= kSegments; ++s) {
            const float a = float(s) / kSegments * 2.0f * Mathf::PI;
            b.Vertex({std::cos(a) * kR, side * kH, std::sin(a) * kR}, n,
                     {std::cos(a) * 0.5f + 0.5f, std::sin(a) * 0.5f + 0.5f});
        }
        for (int s = 0; s < kSegments; ++s) b.Tri(centre, uint16_t(first + s), uint16_t(first + s + 1));
    }
    return b.Make("Cylinder");
}

}  // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint16_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    if (indices_.size() % 3 != 0) throw std::invalid_argument("a mesh's index count must be a multiple of 3");
    for (uint16_t i : indices_) {
        // Renderers can then use the indices without checking them again. A mesh with no vertices
        // passes only if it has no indices either.
        if (i >= vertices_.size()) throw std::invalid_argument("a mesh index points past its vertices");
    }
    if (!vertices_.empty()) {
        // Starting from a real vertex rather than the origin keeps the box tight for a mesh that
        // lies away from it.
        Vector3 lo = vertices_[0].position, hi = lo;
        for (const auto& v : vertices_) {
            lo = Vector3::Min(lo, v.position);
            hi = Vector3::Max(hi, v.position);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
}

const Mesh& Mesh::Builtin(MeshShape shape) {
    // The first call builds all five shapes, whichever is asked for; later calls return the same
    // objects, so the references stay valid and can be compared by address.
    static const Mesh box = MakeBox();
    static const Mesh sphere = MakeSphere();
    static const Mesh gem = MakeGem();
    static const Mesh quad = MakeQuad();
    static const Mesh cylinder = MakeCylinder();
    switch (shape) {
        case MeshShape::Box: return box;
        case MeshShape::Sphere: return sphere;
        case MeshShape::Gem: return gem;
        case MeshShape::Quad: return quad;
        case MeshShape::Cylinder: return cylinder;
    }
    // Reached only by a value outside the enum.
    return box;
}

}  // namespace engine
