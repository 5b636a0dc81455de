/*
 * Ties field names to getter and setter pairs, so a value written through a registered field
 * passes the same checks as a call from code: a mass of 0 is refused by SetMass and the old mass
 * stays.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::Register<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
        .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic)
        .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity);
    TypeRegistry::Register<Collider>("Collider")
        .Property("center", &Collider::Center, &Collider::SetCenter)
        .Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger);
    // The center and isTrigger fields come from the Collider entry through Base, so they are
    // listed once for both shapes.
    TypeRegistry::Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
    TypeRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
    // These settings are static and outlive any one engine, so a process reset has to restore them
    // explicitly.
    Engine::AddProcessReset("physics", [] {
        Physics::queriesHitTriggers = true;
        Physics::SetGravity(Physics::kDefaultGravity);
    });
}

}  // namespace engine
