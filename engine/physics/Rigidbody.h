#pragma once
// A body moved by the physics world (dynamic) or by its transform
// (kinematic). Its shape is the solid colliders on the same scene object.
// Velocities live here between steps, so they can be read and set at any
// time, with or without a world.

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsSystem;
struct PhysicsNode;

enum class ForceMode {
    Force,           // newtons, over the next step; uses the mass
    Acceleration,    // over the next step; ignores the mass
    Impulse,         // at once; the velocity changes by force / mass
    VelocityChange,  // at once; the velocity changes by force
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    // At least 1e-7; bad values are refused with a log line.
    void SetMass(float m);

    bool IsKinematic() const { return kinematic_; }
    // A kinematic body follows its transform and is not pushed by gravity or
    // contacts. Switching keeps the velocity: a body made dynamic carries
    // on with the velocity it was given.
    void SetKinematic(bool on);

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);

    Vector3 Velocity() const { return velocity_; }
    void SetVelocity(Vector3 v);
    // Radians per second about each axis.
    Vector3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vector3 w);

    // Impulse and VelocityChange act at once, on kinematic bodies too (the
    // velocity is kept for when the body turns dynamic); Force and
    // Acceleration act on the next step of a dynamic body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsSystem;
    void Changed();

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingAcceleration_;  // from Force and Acceleration, for the next step
    PhysicsSystem* system_ = nullptr;
    PhysicsNode* node_ = nullptr;
};

}  // namespace engine
