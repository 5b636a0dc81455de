#pragma once
// Passes a 2D vector on to its event, through its modifier when modifierEnabed.

#include "engine/core/Vector2.h"
#include "tollwick/editor_variables/EditorVariableEvent.h"
#include "tollwick/editor_variables/Vector2Modifier.h"

namespace Tollwick::EditorVariables {

class EditorVector2Event : public EditorVariableEvent<engine::Vector2> {
public:
    Vector2Modifier modifier;

    EditorVector2Event() = default;

    void Invoke(engine::Vector2 v) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
