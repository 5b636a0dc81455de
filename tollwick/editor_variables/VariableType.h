/*
 * Turns a C++ value type into an enum tag at compile time, and a tag into its display name.
 * VariableTypeOf serves templates that know only T, VariableTypeName serves messages and other
 * text.
 */
#pragma once
// The value type of one table of the variable store.

#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "tollwick/editor_variables/SpriteRef.h"

namespace Tollwick::EditorVariables {

// A declaration is enough because is_same_v compares types without needing them complete, so the
// header of Label need not be included here.
class Label;

enum class VariableType { Float, Color, Vector2, Vector3, Sprite, Bool, Label };

// The descriptor of T, or none for a type that no table holds.
template <class T>
constexpr std::optional<VariableType> VariableTypeOf() {
    // The match is exact: double, const float or StoredBool all end in nullopt, so pass the plain
    // value type.
    if constexpr (std::is_same_v<T, float>) return VariableType::Float;
    else if constexpr (std::is_same_v<T, engine::Color>) return VariableType::Color;
    else if constexpr (std::is_same_v<T, engine::Vector2>) return VariableType::Vector2;
    else if constexpr (std::is_same_v<T, engine::Vector3>) return VariableType::Vector3;
    else if constexpr (std::is_same_v<T, SpriteRef>) return VariableType::Sprite;
    else if constexpr (std::is_same_v<T, bool>) return VariableType::Bool;
    else if constexpr (std::is_same_v<T, Label>) return VariableType::Label;
    else return std::nullopt;
}

constexpr std::string_view VariableTypeName(VariableType type) {
    switch (type) {
        case VariableType::Float: return "float";
        case VariableType::Color: return "Color";
        case VariableType::Vector2: return "Vector2";
        case VariableType::Vector3: return "Vector3";
        case VariableType::Sprite: return "Sprite";
        case VariableType::Bool: return "bool";
        case VariableType::Label: return "Label";
    }
    // Reached only by a value cast from outside the enumerators.
    return "unknown";
}

}  // namespace Tollwick::EditorVariables
