#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) {
    SetName(std::move(name));
    auto t = std::unique_ptr<Transform>(new Transform());
    t->owner_ = this;
    t->type_ = TypeRegistry::Of<Transform>();
    t->created_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Last added first, the transform last: a component may still read its
    // placement while it goes.
    while (!components_.empty()) components_.pop_back();
}

const TypeInfo* SceneObject::Type() const { return TypeRegistry::Of<SceneObject>(); }

void SceneObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component& ref = *c;
    ref.owner_ = this;
    ref.type_ = type;
    components_.push_back(std::move(c));
    Engine::Current().OnComponentAttached(ref);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.addTo) {
        Log::Error("Cannot add a component of type '" + type.name + "': it is not a concrete component type.");
        return nullptr;
    }
    return type.addTo(*this);
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (type.isInstance && type.isInstance(c.get())) return c.get();
    }
    return nullptr;
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->Parent();
    const bool now = activeSelf_ && (!parent || parent->Owner().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!hooksSuspended_ && !IsDestroyed()) {
        Engine& e = Engine::Current();
        // Index loops: a hook may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (now) {
                if (!c.created_) e.RunCreated(c);
                if (c.enabled_ && activeInHierarchy_) e.SetLive(c, true);
            } else {
                e.SetLive(c, false);
                e.GetScheduler().StopRoutinesOf(c);
            }
        }
    }
    // The children are copied, as a hook may reparent them while we walk,
    // onto one list kept for every walk: showing a panel then allocates
    // nothing. Each level walks its own stretch of it by index, as deeper
    // levels may grow it.
    thread_local std::vector<Transform*> walk;
    const size_t from = walk.size();
    walk.insert(walk.end(), transform_->Children().begin(), transform_->Children().end());
    const size_t to = walk.size();
    struct Trim {
        std::vector<Transform*>& list;
        size_t size;
        ~Trim() { list.resize(size); }
    } trim{walk, from};
    for (size_t i = from; i < to; ++i) {
        Transform* child = walk[i];
        if (child->Parent() == transform_) child->Owner().RefreshActiveInHierarchy();
    }
}

std::vector<Transform*>& SceneObject::SiblingList() const {
    if (Transform* p = transform_->Parent()) return p->children_;
    return scene_->roots;
}

void SceneObject::DetachFromParentList() {
    if (!scene_ && !transform_->Parent()) return;
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), transform_);
    if (it != list.end()) list.erase(it);
}

void SceneObject::AttachToParentList() {
    if (Transform* p = transform_->Parent()) {
        // Room for a few from the start: a sparkle left on a plank's carrier
        // then joins it without a new list in the middle of a run.
        if (p->children_.capacity() == 0) p->children_.reserve(4);
        p->children_.push_back(transform_);
        if (p->Owner().scene_ != scene_) SetSceneRecursive(p->Owner().scene_);
    } else if (scene_) {
        scene_->roots.push_back(transform_);
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_->Children()) c->Owner().SetSceneRecursive(scene);
}

}  // namespace engine
