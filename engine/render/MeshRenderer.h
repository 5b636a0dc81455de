#pragma once
// Draws one of the built-in meshes with a material. Renderers sharing a
// mesh are drawn together in one instanced call, whatever their materials.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    // Takes the other's mesh and shared material; an own copy is not shared.
    MeshRenderer& operator=(const MeshRenderer& other) {
        Renderer::operator=(other);
        mesh = other.mesh;
        material = other.material;
        instance_.reset();
        return *this;
    }

    MeshShape mesh = MeshShape::Box;
    // Shared with every renderer that uses it; none draws the default white.
    Ref<Material> material;

    const Mesh& GetMesh() const { return Mesh::Builtin(mesh); }
    void SetMesh(MeshShape shape) { mesh = shape; }

    // The material drawn: the one set, or the default white one.
    Material& GetMaterial() const;
    // Puts a shared material on (nullptr for the default), dropping any own copy.
    void SetMaterial(Material* m);
    // This renderer's own copy of its material, made on first call, so that
    // changing it leaves the other renderers alone.
    Material& InstanceMaterial();

    Bounds LocalBounds() const override { return GetMesh().GetBounds(); }

private:
    std::unique_ptr<Material> instance_;
};

}  // namespace engine
