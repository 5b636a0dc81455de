#pragma once
// A box collider: `size` is the full edge length along each of the object's
// axes, before the object's scale.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 Size() const { return size_; }
    // Negative edges count as their length.
    void SetSize(Vector3 s);

    ColliderShape ScaledShape(Vector3 lossyScale) const override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
