#pragma once
// Passes a float on to its event, through its modifier when modifierEnabed.

#include "tollwick/editor_variables/EditorVariableEvent.h"
#include "tollwick/editor_variables/FloatModifier.h"

namespace Tollwick::EditorVariables {

class EditorFloatEvent : public EditorVariableEvent<float> {
public:
    FloatModifier modifier;

    EditorFloatEvent() = default;

    void Invoke(float f) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
