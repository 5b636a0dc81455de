/*
 * Keeps a collider's settings and tells the physics world when they change. The collider joins the
 * current world when enabled and leaves it when disabled or destroyed; outside a world, the
 * setters only store their value.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Collider::~Collider() {
    // Freed without hooks (a dormant template, an engine going down).
    if (system_) system_->Detach(*this);
}

void Collider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->IsActiveAndEnabled() && !rb->IsDestroyed() ? rb : nullptr;
}

void Collider::OnEnabled() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Attach(*this);
}

void Collider::OnDisabled() {
    if (system_) system_->Detach(*this);
}

void Collider::ShapeChanged() {
    // This only marks the node; the world rebuilds it at a later sync, so several changes in a row
    // cost one rebuild.
    if (system_) system_->MarkDirty(node_);
}

}  // namespace engine
