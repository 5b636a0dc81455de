#pragma once
// What a ray cast found: the nearest collider along the ray.

#include "engine/core/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class SceneObject;

struct RaycastHit {
    Ref<Collider> collider;  // empty when nothing was hit
    Vector3 point;           // world position of the hit
    Vector3 normal;          // unit surface normal at the hit, facing the ray
    float distance = 0;      // from the ray's origin to the point

    // The hit collider's scene object, or nullptr.
    SceneObject* Object() const;
};

}  // namespace engine
