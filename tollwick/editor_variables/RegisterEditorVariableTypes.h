#pragma once

namespace Tollwick::EditorVariables {

// Makes the store, its tables and records, the modifiers, the event
// components and EditorWindowOpener known to the type registry, so that
// stores load and save as assets and scenes can place the components and
// bind their Invoke. Calling it again is harmless.
void RegisterEditorVariableTypes();

}  // namespace Tollwick::EditorVariables
