#pragma once
// Passes a flag on to its event unchanged; it has no modifier, whatever
// modifierEnabed says.

#include "tollwick/editor_variables/EditorVariableEvent.h"

namespace Tollwick::EditorVariables {

class EditorBoolEvent : public EditorVariableEvent<bool> {
public:
    EditorBoolEvent() = default;

    void Invoke(bool b) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
