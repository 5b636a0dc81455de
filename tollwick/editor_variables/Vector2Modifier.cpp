/*
 * Shifts, then scales: with add (1, 0) and multiply 3, the input (1, 2) becomes (6, 6).
 */
#include "tollwick/editor_variables/Vector2Modifier.h"

namespace Tollwick::EditorVariables {

engine::Vector2 Vector2Modifier::GetModifiedValue(engine::Vector2 v) const {
    const engine::Vector2 sum{v.x + add.x, v.y + add.y};
    return {sum.x * multiply, sum.y * multiply};
}

}  // namespace Tollwick::EditorVariables
