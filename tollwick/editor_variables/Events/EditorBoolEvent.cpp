/*
 * Calls the base class's Invoke first, then Event with the same flag.
 */
#include "tollwick/editor_variables/Events/EditorBoolEvent.h"

namespace Tollwick::EditorVariables {

void EditorBoolEvent::Invoke(bool b) {
    EditorVariableEvent<bool>::Invoke(b);
    Event.Invoke(b);
}

}  // namespace Tollwick::EditorVariables
