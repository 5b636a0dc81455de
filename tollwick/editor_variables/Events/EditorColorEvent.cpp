/*
 * Hands the base class's Invoke the colour as received; only Event gets the modified one.
 */
#include "tollwick/editor_variables/Events/EditorColorEvent.h"

namespace Tollwick::EditorVariables {

void EditorColorEvent::Invoke(engine::Color color) {
    EditorVariableEvent<engine::Color>::Invoke(color);
    if (modifierEnabed) color = modifier.GetModifiedValue(color);
    Event.Invoke(color);
}

}  // namespace Tollwick::EditorVariables
