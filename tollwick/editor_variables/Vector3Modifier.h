#pragma once
// For x, y and z: (v + add) x multiply, the sum rounded to a float before the
// product, one multiply for all three.

#include "engine/core/Vector3.h"
#include "tollwick/editor_variables/EventModifier.h"

namespace Tollwick::EditorVariables {

class Vector3Modifier : public EventModifier<engine::Vector3> {
public:
    engine::Vector3 add{0, 0, 0};
    float multiply = 1;

    engine::Vector3 GetModifiedValue(engine::Vector3 v) const override;
};

}  // namespace Tollwick::EditorVariables
