#pragma once
// Passes a 3D vector on to its event, through its modifier when modifierEnabed.

#include "engine/core/Vector3.h"
#include "tollwick/editor_variables/EditorVariableEvent.h"
#include "tollwick/editor_variables/Vector3Modifier.h"

namespace Tollwick::EditorVariables {

class EditorVector3Event : public EditorVariableEvent<engine::Vector3> {
public:
    Vector3Modifier modifier;

    EditorVector3Event() = default;

    void Invoke(engine::Vector3 v) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
