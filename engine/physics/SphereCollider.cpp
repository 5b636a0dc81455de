/*
 * Stores the radius as an absolute value and reports a shape change only when it differs; radius
 * 0.5 under scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

ColliderShape SphereCollider::ScaledShape(Vector3 lossyScale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    const float s = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    shape.radius = radius_ * s;
    return shape;
}

}  // namespace engine
