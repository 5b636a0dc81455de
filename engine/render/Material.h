#pragma once
// How a mesh looks: a colour lit by the light, a glow that ignores it, a
// highlight, and a second colour laid on in a pattern so that skins can look
// distinct. Materials are assets ({"type": "Material", "fields": {...}})
// shared by every renderer that uses them.

#include <memory>
#include <utility>

#include "engine/core/Color.h"
#include "engine/data/Asset.h"
#include "engine/data/Codec.h"

namespace engine {

// Patterns run in the mesh's own space, so they turn and roll with it.
enum class MaterialPattern {
    None,
    Stripes,   // bands across the mesh's Y axis, `patternScale` per unit
    Checker,   // a 3D checker of cells 1/`patternScale` wide
    Gradient,  // from `color` at the bottom to `secondColor` at the top
};

class Material : public Asset {
public:
    Color color = Color::white;
    Color emission = Color::black;  // added after lighting; black for none
    float specular = 0.25f;         // strength of the highlight, 0..1
    float smoothness = 0.5f;        // 0 broad and dull .. 1 small and sharp
    MaterialPattern pattern = MaterialPattern::None;
    Color secondColor = Color::white;
    float patternScale = 4.0f;

    // A copy that renderers may change without touching the shared one.
    std::unique_ptr<Material> Clone() const;
    // Whether the colour lets the scene show through (drawn after opaque meshes).
    bool IsTransparent() const { return color.a < 0.999f; }

    // The white material used by renderers that have none.
    static Material& Default();
};

template <>
struct EnumNames<MaterialPattern> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, MaterialPattern> values[] = {{"None", MaterialPattern::None},
                                                                         {"Stripes", MaterialPattern::Stripes},
                                                                         {"Checker", MaterialPattern::Checker},
                                                                         {"Gradient", MaterialPattern::Gradient}};
};

}  // namespace engine
