#pragma once
// Passes a colour on to its event, through its modifier when modifierEnabed.

#include "engine/core/Color.h"
#include "tollwick/editor_variables/ColorModifier.h"
#include "tollwick/editor_variables/EditorVariableEvent.h"

namespace Tollwick::EditorVariables {

class EditorColorEvent : public EditorVariableEvent<engine::Color> {
public:
    ColorModifier modifier;

    EditorColorEvent() = default;

    void Invoke(engine::Color color) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
