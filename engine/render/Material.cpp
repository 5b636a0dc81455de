/*
 * Makes private copies of materials and holds the shared default one.
 */
#include "engine/render/Material.h"

#include "engine/data/TypeRegistry.h"

namespace engine {

// Fields are copied one by one, so a field added to Material must be added here too. A copy of
// "Gold" is named "Gold (Instance)".
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->color = color;
    m->emission = emission;
    m->specular = specular;
    m->smoothness = smoothness;
    m->pattern = pattern;
    m->secondColor = secondColor;
    m->patternScale = patternScale;
    m->SetType(Type());
    m->SetName(Name().empty() ? std::string("Material (Instance)") : Name() + " (Instance)");
    return m;
}

Material& Material::Default() {
    static Material* m = [] {
        auto* d = new Material();  // lives as long as the process: renderers may point at it
        d->SetName("Default");
        d->SetType(TypeRegistry::Of<Material>());
        return d;
    }();
    return *m;
}

}  // namespace engine
