/*
 * Hands the base class's Invoke the unmodified float; only Event gets the modified one.
 */
#include "tollwick/editor_variables/Events/EditorFloatEvent.h"

namespace Tollwick::EditorVariables {

void EditorFloatEvent::Invoke(float f) {
    EditorVariableEvent<float>::Invoke(f);
    if (modifierEnabed) f = modifier.GetModifiedValue(f);
    Event.Invoke(f);
}

}  // namespace Tollwick::EditorVariables
