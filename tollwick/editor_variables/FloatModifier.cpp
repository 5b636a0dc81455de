/*
 * Adds before scaling: with add 1 and multiply 2, 3 becomes 8.
 */
#include "tollwick/editor_variables/FloatModifier.h"

namespace Tollwick::EditorVariables {

float FloatModifier::GetModifiedValue(float f) const {
    const float sum = f + add;
    return sum * multiply;
}

}  // namespace Tollwick::EditorVariables
