#pragma once
// Registers Rigidbody, Collider, BoxCollider and SphereCollider with their
// data fields. Called by the app and the tests; calling it twice is harmless.

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
