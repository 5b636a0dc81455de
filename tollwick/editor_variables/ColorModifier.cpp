/*
 * Returns a fresh colour in which the incoming alpha is dropped, not multiplied.
 */
#include "tollwick/editor_variables/ColorModifier.h"

namespace Tollwick::EditorVariables {

engine::Color ColorModifier::GetModifiedValue(engine::Color color) const { return {color.r, color.g, color.b, alpha}; }

}  // namespace Tollwick::EditorVariables
