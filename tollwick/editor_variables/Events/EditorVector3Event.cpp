/*
 * Hands the base class's Invoke the 3D vector as received; only Event gets the modified one.
 */
#include "tollwick/editor_variables/Events/EditorVector3Event.h"

namespace Tollwick::EditorVariables {

void EditorVector3Event::Invoke(engine::Vector3 v) {
    EditorVariableEvent<engine::Vector3>::Invoke(v);
    if (modifierEnabed) v = modifier.GetModifiedValue(v);
    Event.Invoke(v);
}

}  // namespace Tollwick::EditorVariables
