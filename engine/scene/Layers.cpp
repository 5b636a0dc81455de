/*
 * Maps layer names to indices and bit masks through one table shared by all callers, so a rename
 * changes later lookups but not masks already built.
 */
#include "engine/scene/Layers.h"

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Track";
        n[9] = "Player";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    for (int i = 0; i < 32; ++i) {
        // Unnamed slots are skipped, so an empty name gives -1; among duplicates the lowest index
        // wins.
        if (!n[i].empty() && n[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static because it is returned by reference.
    static const std::string none;
    return layer >= 0 && layer < 32 ? Names()[layer] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t v = 0;
    for (auto name : names) {
        const int l = NameToLayer(name);
        // Unknown names add no bit: "Water", "UI" and "Nope" give 0x30.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

}  // namespace engine
