#pragma once
// The physics world of one Engine, on Bullet. In step 4 of every frame it
//   1. brings the world up to date: kinematic bodies whose transforms moved
//      (a parent's move counts), components that changed, and the resting
//      colliders that moved and may now touch a body (the rest wait: a
//      resting collider is placed only when a query may meet it);
//   2. steps the world (in equal sub-steps of at most MaxSubstep seconds);
//   3. writes the placement and velocity of dynamic bodies back;
//   4. delivers the trigger contacts that began during the step, once per
//      contact, to every component of both scene objects, skipping any side
//      that was destroyed or switched off in the meantime.
// The world is only changed between steps; queries bring it up to date
// first (a ray places the resting colliders it may cross), so a ray sees
// objects where their transforms are now.
//
// A trigger contact needs a Rigidbody (kinematic or not) on at least one of
// the two objects; two colliders without bodies never touch.

#include <memory>

#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsNode;

class PhysicsSystem final : public EngineSystem {
public:
    // Adds itself to `engine` and takes in the colliders and bodies that are
    // already active there.
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of the current engine, or nullptr.
    static PhysicsSystem* Current();

    void OnPhysicsStep(float dt) override;

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool hitTriggers,
                 RaycastHit& hit);

    Vector3 Gravity() const;
    void SetGravity(Vector3 g);

    // Longest sub-step; a longer frame is cut into equal parts (at most 8).
    float MaxSubstep() const { return maxSubstep_; }
    void SetMaxSubstep(float seconds);

    // Pushes moved transforms and changed components into the world now.
    void SyncTransforms();

    // For tests and benchmarks: what the world holds.
    int CollisionObjectCount();
    // Bullet objects (worlds, bodies, shapes) alive in the whole process.
    static int LiveBulletObjects();

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Attach(Collider& c);
    void Detach(Collider& c);
    void Attach(Rigidbody& b);
    void Detach(Rigidbody& b);
    void MarkDirty(PhysicsNode* node);

    Engine* engine_;
    std::unique_ptr<Impl> impl_;
    float maxSubstep_ = 1.0f / 60;
    static inline PhysicsSystem* current_ = nullptr;
};

}  // namespace engine
