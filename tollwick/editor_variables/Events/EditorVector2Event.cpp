/*
 * Hands the base class's Invoke the 2D vector as received; only Event gets the modified one.
 */
#include "tollwick/editor_variables/Events/EditorVector2Event.h"

namespace Tollwick::EditorVariables {

void EditorVector2Event::Invoke(engine::Vector2 v) {
    EditorVariableEvent<engine::Vector2>::Invoke(v);
    if (modifierEnabed) v = modifier.GetModifiedValue(v);
    Event.Invoke(v);
}

}  // namespace Tollwick::EditorVariables
