#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A 32-bit set of physics layers.
struct LayerMask {
    uint32_t value = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t v) : value(v) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
    constexpr bool operator==(const LayerMask&) const = default;
};

// The names of the 32 layers, shared by the whole game.
class Layers {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
