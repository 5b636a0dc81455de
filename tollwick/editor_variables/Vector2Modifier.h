#pragma once
// For x and y: (v + add) x multiply, the sum rounded to a float before the product.

#include "engine/core/Vector2.h"
#include "tollwick/editor_variables/EventModifier.h"

namespace Tollwick::EditorVariables {

class Vector2Modifier : public EventModifier<engine::Vector2> {
public:
    engine::Vector2 add{0, 0};
    float multiply = 1;

    engine::Vector2 GetModifiedValue(engine::Vector2 v) const override;
};

}  // namespace Tollwick::EditorVariables
