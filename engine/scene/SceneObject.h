#pragma once
// A node of a scene: a transform, an active flag, a tag, a layer and the
// components attached to it. Objects are made and freed by the Engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

struct Scene;
template <class T>
const TypeInfo* TypeInfoOf();  // defined with the type registry

namespace detail {
// dynamic_cast<T*> of a component, remembered per concrete type: the answer
// (and where the T part sits in the object) is the same for every object of
// one type, and the lookups on the frame's path would otherwise pay for the
// full cast on every component they pass.
template <class T>
T* CastComponent(Component* c) {
    struct Entry {
        const TypeInfo* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    // Type records sit far apart in memory: a multiplying hash spreads them
    // where the low bits alone would pile several into one set. A set holds
    // two types, the newest first, so two that share one both stay.
    constexpr unsigned kSetBits = 5;
    static thread_local Entry memo[1u << kSetBits][2];
    const TypeInfo* type = c->Type();
    if (!type) return dynamic_cast<T*>(c);
    Entry* set = memo[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits)];
    Entry* e = &set[0];
    if (e->type != type) {
        e = &set[1];
        if (e->type != type) {
            set[1] = set[0];
            T* t = dynamic_cast<T*>(c);
            set[0] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
            return t;
        }
    }
    return e->is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e->offset) : nullptr;
}
}  // namespace detail

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }

    // Adds a component. Its hooks run as the engine's rules say: at once on
    // an active object (OnCreated, OnEnabled), OnStart before its first frame.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* c = owned.get();
        Attach(std::move(owned), TypeInfoOf<T>());
        return c;
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = detail::CastComponent<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->Parent()) {
            if (T* c = t->Owner().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : transform_->Children()) {
            if (T* c = child->Owner().GetComponentInChildren<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* child : transform_->Children()) child->Owner().GetComponentsInChildren<T>(out, includeInactive);
    }
    Component* GetComponent(const TypeInfo& type) const;
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const { return components_[i].get(); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Scene* GetScene() const { return scene_; }
    bool SurvivesSceneChanges() const { return survives_; }

    const TypeInfo* Type() const override;

    // Object identity used by data files (unique within one file), if any.
    const std::string& DataId() const { return dataId_; }
    void SetDataId(std::string id) { dataId_ = std::move(id); }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit SceneObject(std::string name);

    void Attach(std::unique_ptr<Component> c, const TypeInfo* type);
    void RunHooksOf(Component& c);
    void RefreshActiveInHierarchy();
    void DetachFromParentList();
    void AttachToParentList();
    std::vector<Transform*>& SiblingList() const;
    void SetSceneRecursive(Scene* scene);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    std::string dataId_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survives_ = false;
    bool hooksSuspended_ = false;  // inside a two-phase load
    Scene* scene_ = nullptr;
    size_t engineIndex_ = 0;  // in the engine's objects, or its parked ones while retired
    Handle origin_;           // the template this tree is a clone of, on its root
    bool limb_ = false;       // parked on its own, lost from a clone that may come back
};

}  // namespace engine

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine

#include "engine/data/TypeRegistry.h"
