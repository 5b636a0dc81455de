#pragma once
// The shape a scene object occupies in the physics world. A collider on an
// object with a Rigidbody moves with that body; one without a body is
// static, and follows its transform when the transform (or a parent) moves.
// The collider's layer is its scene object's layer.

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
struct PhysicsNode;

// A collider's shape in its object's own axes, already scaled.
struct ColliderShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vector3 halfExtents;  // boxes
    float radius = 0;     // spheres
};

class Collider : public Component {
public:
    ~Collider() override;

    // Offset of the shape from the object's origin, in its own (scaled) axes.
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);

    // A trigger reports contacts (OnTriggerBegin) and lets bodies pass.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);

    // The body this collider moves with: a Rigidbody on the same object.
    Rigidbody* AttachedRigidbody() const;

    // The shape under the object's lossy scale.
    virtual ColliderShape ScaledShape(Vector3 lossyScale) const = 0;

    void OnEnabled() override;
    void OnDisabled() override;

protected:
    Collider() = default;
    // Derived setters call this so the world picks up the new shape.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    Vector3 center_;
    bool isTrigger_ = false;
    PhysicsSystem* system_ = nullptr;  // while in a world
    PhysicsNode* node_ = nullptr;
};

}  // namespace engine
