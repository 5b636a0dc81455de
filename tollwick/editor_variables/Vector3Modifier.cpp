/*
 * Shifts, then scales: with add (1, 0, 0) and multiply 2, the input (1, 2, 3) becomes (4, 4, 6).
 */
#include "tollwick/editor_variables/Vector3Modifier.h"

namespace Tollwick::EditorVariables {

engine::Vector3 Vector3Modifier::GetModifiedValue(engine::Vector3 v) const {
    const engine::Vector3 sum{v.x + add.x, v.y + add.y, v.z + add.z};
    return {sum.x * multiply, sum.y * multiply, sum.z * multiply};
}

}  // namespace Tollwick::EditorVariables
