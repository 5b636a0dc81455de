#pragma once
// (f + add) x multiply in 32-bit floats: the sum is rounded to a float before
// the product, never one fused multiply-add.

#include "tollwick/editor_variables/EventModifier.h"

namespace Tollwick::EditorVariables {

class FloatModifier : public EventModifier<float> {
public:
    float add = 0;
    float multiply = 1;

    float GetModifiedValue(float f) const override;
};

}  // namespace Tollwick::EditorVariables
