/*
 * Checks and stores the settings and velocities of a body, and ties it to the current physics
 * system while it is enabled. Mass, kinematic and gravity changes mark the body's node dirty;
 * velocities and forces are only stored here, without a mark.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (system_) system_->Detach(*this);
}

void Rigidbody::SetMass(float m) {
    // NaN would pass the m <= 0 test, so isfinite has to catch it.
    if (!std::isfinite(m) || m <= 0) {
        Log::Warning(
            fmt::format("Rigidbody on '{}': a mass must be a positive number; {} was ignored.", Owner().Name(), m));
        return;
    }
    // Clamping before the comparison means that setting 1e-8 twice marks the node dirty once at
    // most.
    if (m < 1e-7f) m = 1e-7f;
    if (m == mass_) return;
    mass_ = m;
    Changed();
}

void Rigidbody::SetKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    Changed();
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    Changed();
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!Finite(v)) {
        Log::Warning(fmt::format("Rigidbody on '{}': a velocity must be finite; it was ignored.", Owner().Name()));
        return;
    }
    velocity_ = v;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!Finite(w)) {
        Log::Warning(
            fmt::format("Rigidbody on '{}': an angular velocity must be finite; it was ignored.", Owner().Name()));
        return;
    }
    angularVelocity_ = w;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning(fmt::format("Rigidbody on '{}': a force must be finite; it was ignored.", Owner().Name()));
        return;
    }
    // With mass 2, a force of 10 adds 5 either way: Impulse to the velocity now, Force to the
    // pending sum, where repeated calls add up.
    switch (mode) {
        case ForceMode::Impulse: velocity_ += force / mass_; break;
        case ForceMode::VelocityChange: velocity_ += force; break;
        case ForceMode::Force: pendingAcceleration_ += force / mass_; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    }
}

void Rigidbody::OnEnabled() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Attach(*this);
}

void Rigidbody::OnDisabled() {
    // Uses the stored system, since Current() may have changed after the attach.
    if (system_) system_->Detach(*this);
}

void Rigidbody::Changed() {
    if (system_) system_->MarkDirty(node_);
}

}  // namespace engine
