/*
 * Picks which material is drawn: a shared one, this renderer's own clone, or the default.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::GetMaterial() const {
    Material* m = material.Get();
    return m ? *m : Material::Default();
}

void MeshRenderer::SetMaterial(Material* m) {
    if (instance_ && m == instance_.get()) return;
    material = m;
    instance_.reset();
}

Material& MeshRenderer::InstanceMaterial() {
    // Assigning `material` directly leaves a stale clone, which this check replaces.
    if (instance_ && material.Get() == instance_.get()) return *instance_;
    instance_ = GetMaterial().Clone();
    material = instance_.get();
    return *instance_;
}

}  // namespace engine
