#pragma once
// A component belongs to one scene object and gets the lifecycle hooks.
// What exists when each hook runs:
//   OnCreated   - once, the first time the object is active. The object's
//                 other components exist; in a loaded scene or template every
//                 object of the file exists and its fields and references are
//                 set, but later objects may not have run OnCreated yet.
//   OnEnabled   - each time the component becomes active and enabled.
//   OnDisabled  - each time it stops being so, and before OnDestroyed.
//   OnStart     - once, before its first OnUpdate, in step 3 of the frame
//                 after it was created (or of the frame a scene loaded). All
//                 objects of the scene have run OnCreated.
//   OnUpdate    - every frame while active and enabled (step 5). Costs nothing
//                 for types that do not override it.
//   OnTriggerBegin - a trigger contact with `other` began (step 4).
//   OnDestroyed - once, when the component is freed at the end of a frame or
//                 when its scene is unloaded.

#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    // Calls a registered method of this component by name after `seconds` of
    // scaled game time. Unknown names are logged and ignored.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Starts a routine owned by this component: it stops when the component
    // is destroyed or its object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    const TypeInfo* Type() const override { return type_; }

    bool HasStarted() const { return started_; }

    // Skips OnUpdate until `watch`'s own values next change: for a component
    // whose update does nothing while that transform stands still. One
    // resting component per transform; a second keeps updating.
    void RestUntilMoved(Transform& watch);
    void Wake();
    bool Resting() const { return restingOn_ != nullptr; }

    // The hooks are public so that the registry can tell, at compile time,
    // which types override OnUpdate; only the engine calls them.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnTriggerBegin(Collider& /*other*/) {}
    virtual void OnDestroyed() {}
    // A clone made ready ahead of play and kept waiting, with no other hook
    // run: room its first use would grow is made now.
    virtual void OnReadied() {}

protected:
    Component() = default;
    // Copies the enabled switch only; the engine's bookkeeping stays.
    Component& operator=(const Component& other) {
        enabled_ = other.enabled_;
        return *this;
    }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    SceneObject* owner_ = nullptr;
    Transform* restingOn_ = nullptr;  // while set, the engine skips OnUpdate
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // OnCreated has run
    bool live_ = false;     // OnEnabled has run without a matching OnDisabled
    bool started_ = false;
    bool pendingStart_ = false;
    int updateSlot_ = -1;  // index in the engine's per-frame list, or -1
};

}  // namespace engine
