/*
 * Calls the base class's Invoke first, then Event with the same sprite reference.
 */
#include "tollwick/editor_variables/Events/EditorSpriteEvent.h"

namespace Tollwick::EditorVariables {

void EditorSpriteEvent::Invoke(SpriteRef sprite) {
    EditorVariableEvent<SpriteRef>::Invoke(sprite);
    Event.Invoke(sprite);
}

}  // namespace Tollwick::EditorVariables
