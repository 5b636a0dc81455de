/*
 * Stores a box's edge lengths and turns them into half extents under the object's scale, marking
 * the shape as changed when they differ.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::SetSize(Vector3 s) {
    // Signs go before the compare, so setting -1 over 1 is no change.
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::ScaledShape(Vector3 lossyScale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.halfExtents = {std::fabs(size_.x * lossyScale.x) * 0.5f, std::fabs(size_.y * lossyScale.y) * 0.5f,
                         std::fabs(size_.z * lossyScale.z) * 0.5f};
    return shape;
}

}  // namespace engine
