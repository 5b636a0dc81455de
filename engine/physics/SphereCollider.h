#pragma once
// A sphere collider. Under a non-uniform scale the sphere takes the largest
// axis, so it stays a sphere.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    // Negative radii count as their length.
    void SetRadius(float r);

    ColliderShape ScaledShape(Vector3 lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
