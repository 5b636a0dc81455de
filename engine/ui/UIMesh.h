#pragma once
// Triangles a UI element draws, in its own rectangle's space (the pivot is
// the origin) or, once gathered for drawing, in screen pixels.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

class UIMesh {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };

    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    bool Empty() const { return indices_.empty(); }
    // Room for vertices already made.
    size_t Capacity() const { return vertices_.capacity(); }
    // Room for this many more quads.
    void Reserve(size_t quads) {
        vertices_.reserve(vertices_.size() + 4 * quads);
        indices_.reserve(indices_.size() + 6 * quads);
    }

    uint32_t AddVertex(Vector2 position, Vector2 uv, Color color) {
        vertices_.push_back({position, uv, color});
        return static_cast<uint32_t>(vertices_.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // An upright quad from min to max with uvs from uvMin to uvMax.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
    // Every triangle of `other`, after this mesh's own.
    void Append(const UIMesh& other);

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    std::vector<Vertex>& Vertices() { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    // The area the triangles cover (overlaps counted twice).
    float Area() const;
    // The smallest rectangle around every vertex; empty meshes give zeros.
    void Bounds(Vector2& min, Vector2& max) const;

private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
