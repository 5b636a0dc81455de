/*
 * Links a component to its owner, the engine and the scheduler. SetEnabled tells the engine only
 * when the change takes effect now; timed calls and routines go to the scheduler, with method
 * names first resolved through the component's type. Resting is a pair of pointers, one here and
 * one in the watched Transform, which RestUntilMoved sets and Wake clears together.
 */
#include "engine/scene/Component.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Clears the Transform's pointer back to this component, which would otherwise dangle.
Component::~Component() { Wake(); }

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::RestUntilMoved(Transform& watch) {
    if (restingOn_ == &watch) return;
    // A Transform holds one watcher. A second component is turned away and keeps whatever rest it
    // already had.
    if (watch.restingWatcher_) return;
    // Lets go of the previous Transform first; run after the two lines below, it would undo the
    // new link.
    Wake();
    watch.restingWatcher_ = this;
    restingOn_ = &watch;
}

void Component::Wake() {
    if (!restingOn_) return;
    restingOn_->restingWatcher_ = nullptr;
    restingOn_ = nullptr;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored by now, so in these cases it changes without the engine being
    // told.
    if (owner_->hooksSuspended_ || !created_ || IsDestroyed()) return;
    if (owner_->ActiveInHierarchy()) Engine::Current().SetLive(*this, on);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

namespace {
const MethodInfo* FindCallable(const Component& c, std::string_view method) {
    const TypeInfo* t = c.Type();
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    // A method that takes an argument counts as not found, so Invoke warns about it as it does for
    // an unknown name.
    return m && m->arg == ArgKind::None ? m : nullptr;
}
}  // namespace

void Component::Invoke(std::string_view method, float seconds) {
    const MethodInfo* m = FindCallable(*this, method);
    if (!m) {
        Log::Warning(fmt::format("Invoke: '{}' is not a registered method without arguments of {}.", method,
                                 type_ && !type_->name.empty() ? type_->name : std::string("this component")));
        return;
    }
    Engine::Current().GetScheduler().Invoke(*this, *m, seconds);
}

void Component::CancelInvoke() { Engine::Current().GetScheduler().CancelInvoke(*this, nullptr); }

void Component::CancelInvoke(std::string_view method) {
    // An unknown name stops here instead of passing on null, which is what the overload without a
    // name sends.
    if (const MethodInfo* m = FindCallable(*this, method)) Engine::Current().GetScheduler().CancelInvoke(*this, m);
}

bool Component::IsInvoking(std::string_view method) const {
    const MethodInfo* m = FindCallable(*this, method);
    return m && Engine::Current().GetScheduler().IsInvoking(*this, m);
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Current().GetScheduler().StartRoutine(std::move(routine), this);
}

// The id alone picks the routine; this component plays no part in the choice.
void Component::StopRoutine(RoutineId id) { Engine::Current().GetScheduler().StopRoutine(id); }

void Component::StopAllRoutines() { Engine::Current().GetScheduler().StopRoutinesOf(*this); }

}  // namespace engine
