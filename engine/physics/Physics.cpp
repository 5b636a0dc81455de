/*
 * Forwards ray casts and gravity to the current physics system and keeps the settings that outlive
 * it. Gravity is stored here and read by a new system when it is made, so it can be set before one
 * runs. A ray cast with no system clears the hit and returns false.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
Vector3 g_gravity = Physics::kDefaultGravity;
bool g_warnedNoWorld = false;
}  // namespace

SceneObject* RaycastHit::Object() const {
    Collider* c = collider.Get();
    return c ? &c->Owner() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
    PhysicsSystem* world = PhysicsSystem::Current();
    if (!world) {
        hit = RaycastHit{};
        // Logs once per process, however many rays follow.
        if (!g_warnedNoWorld) {
            g_warnedNoWorld = true;
            Log::Warning("A ray was cast with no physics system running; it finds nothing.");
        }
        return false;
    }
    return world->Raycast(origin, direction, maxDistance, mask, queriesHitTriggers, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return Raycast(origin, direction, maxDistance, mask, hit);
}

Vector3 Physics::Gravity() { return g_gravity; }

void Physics::SetGravity(Vector3 g) {
    // Checked before the store, so a NaN or an infinity reaches neither the kept value nor the
    // world.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Warning("Gravity must be finite; it was left as it was.");
        return;
    }
    g_gravity = g;
    if (PhysicsSystem* world = PhysicsSystem::Current()) world->SetGravity(g);
}

}  // namespace engine
