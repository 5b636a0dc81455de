#pragma once
// The shapes a renderer can draw: box, sphere, gem (a faceted crystal),
// quad and cylinder, each built once in its own space, with its bounds.
// Triangles wind clockwise seen from outside (our world is left-handed).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/data/Codec.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class MeshShape { Box, Sphere, Gem, Quad, Cylinder };
inline constexpr int kMeshShapeCount = 5;

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint16_t> indices);

    // The built-in shapes, made on first use. Sizes: box 1x1x1, sphere
    // diameter 1, gem 1 across and 0.8 high, quad 1x1 in the XY plane facing -Z,
    // cylinder diameter 1 and height 2.
    static const Mesh& Builtin(MeshShape shape);

    const std::string& Name() const { return name_; }
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<uint16_t>& Indices() const { return indices_; }
    size_t TriangleCount() const { return indices_.size() / 3; }
    // In the mesh's own space.
    const Bounds& GetBounds() const { return bounds_; }

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint16_t> indices_;
    Bounds bounds_;
};

template <>
struct EnumNames<MeshShape> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, MeshShape> values[] = {{"Box", MeshShape::Box},
                                                                   {"Sphere", MeshShape::Sphere},
                                                                   {"Gem", MeshShape::Gem},
                                                                   {"Quad", MeshShape::Quad},
                                                                   {"Cylinder", MeshShape::Cylinder}};
};

}  // namespace engine
