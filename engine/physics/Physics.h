#pragma once
// The game's view of physics: ray casts and the world settings. Calls go to
// the running PhysicsSystem; without one a ray finds nothing.

#include <cfloat>

#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"

namespace engine {

class Physics {
public:
    // Whether ray casts find trigger colliders. One setting for the whole game.
    static inline bool queriesHitTriggers = true;

    // The nearest collider on the layers of `mask` along the ray, within
    // `maxDistance` (FLT_MAX: unlimited). Colliders the origin lies inside
    // are not found. `hit` is cleared first and filled on a hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = FLT_MAX,
                        LayerMask mask = LayerMask::Everything());

    // Gravity of every world, kDefaultGravity unless changed.
    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
    static Vector3 Gravity();
    static void SetGravity(Vector3 g);
};

}  // namespace engine
