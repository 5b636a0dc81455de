#pragma once
// Replaces the colour's alpha; red, green and blue pass unchanged.

#include "engine/core/Color.h"
#include "tollwick/editor_variables/EventModifier.h"

namespace Tollwick::EditorVariables {

class ColorModifier : public EventModifier<engine::Color> {
public:
    float alpha = 0;  // edited in 0..1, not clamped here

    engine::Color GetModifiedValue(engine::Color color) const override;
};

}  // namespace Tollwick::EditorVariables
