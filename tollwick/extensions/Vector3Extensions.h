#pragma once
// Vector helpers.

#include "engine/core/Vector3.h"

class Vector3Extensions {
public:
    // `point` turned about `pivot` by the Euler angles `angles` in degrees,
    // built like every Euler rotation of the game (z, then x, then y).
    static engine::Vector3 RotateAround(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles);
};
