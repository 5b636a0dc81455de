/*
 * Rotates the offset from the pivot, then adds the pivot back, so the pivot itself stays fixed.
 */
#include "tollwick/extensions/Vector3Extensions.h"

#include "engine/core/Quaternion.h"

engine::Vector3 Vector3Extensions::RotateAround(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles) {
    return pivot + engine::Quaternion::Euler(angles) * (point - pivot);
}
