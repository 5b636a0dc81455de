/*
 * Builds quads, joins meshes and measures them over one list of vertices and a list of indices,
 * three to a triangle.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace engine {

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
    const uint32_t a = AddVertex(min, uvMin, color);
    const uint32_t b = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    const uint32_t c = AddVertex(max, uvMax, color);
    const uint32_t d = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    // Both triangles share the diagonal from min to max, so four vertices do for six indices.
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

void UIMesh::Append(const UIMesh& other) {
    // Taken before the insert: with 4 vertices here, index 2 of `other` becomes 6.
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (uint32_t i : other.indices_) indices_.push_back(base + i);
}

float UIMesh::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vector2 a = vertices_[indices_[i]].position;
        const Vector2 b = vertices_[indices_[i + 1]].position;
        const Vector2 c = vertices_[indices_[i + 2]].position;
        // fabs makes the winding irrelevant: (0,0), (0,2), (4,2) give 4.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

void UIMesh::Bounds(Vector2& min, Vector2& max) const {
    if (vertices_.empty()) {
        min = max = Vector2::zero;
        return;
    }
    // Starting from zero instead would pull the origin into the bounds of a mesh that lies away
    // from it.
    min = max = vertices_[0].position;
    for (const Vertex& v : vertices_) {
        min = Vector2::Min(min, v.position);
        max = Vector2::Max(max, v.position);
    }
}

}  // namespace engine
