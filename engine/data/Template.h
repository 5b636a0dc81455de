#pragma once
// A template: a scene-object tree stored as data and cloned on demand.
// Cloning runs OnCreated and OnEnabled at once and OnStart before the
// clone's first frame. The template's own values can be read without
// cloning through its prototype, a dormant copy whose hooks never run.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/data/Asset.h"
#include "engine/data/TypeInfo.h"

namespace engine {

class SceneObject;
class Transform;

class Template final : public Asset {
public:
    Template(std::string file, Json root);
    ~Template() override;

    const Json& Root() const { return root_; }
    const std::string& File() const { return file_; }

    // Clones the tree under `parent` with the template's local placement.
    SceneObject* Instantiate(Transform* parent = nullptr) const;
    // Clones the tree at a world position and rotation, then parents it
    // keeping that world placement.
    SceneObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

    // The dormant copy, built on first use.
    SceneObject& Prototype() const;
    // The dormant copy if it was built, else nullptr.
    SceneObject* BuiltPrototype() const;
    // Keeps `count` clones ready, built now, for the clones made later.
    void Reserve(size_t count) const;

private:
    std::string file_;
    Json root_;
    mutable Ref<SceneObject> prototype_;  // empty again once its engine has gone
};

// A field that names a template whose root carries a T.
template <class T>
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(Template* t) : template_(t) {}

    Template* Get() const { return template_.Get(); }
    explicit operator bool() const { return static_cast<bool>(template_); }

    // The template's own T (on its prototype), for reading its settings.
    T* operator->() const { return Prototype(); }
    T* Prototype() const;

    T* Clone(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;
    T* Clone(Transform* parent = nullptr) const;
    void Reserve(size_t count) const {
        if (Template* t = Get()) t->Reserve(count);
    }

private:
    Ref<Template> template_;
};

namespace detail {
// Deduced, so that the scene object's definition is needed only where used.
template <class T, class O>
T* ComponentOf(O* obj) {
    return obj ? obj->template GetComponent<T>() : nullptr;
}
}  // namespace detail

template <class T>
T* TemplateRef<T>::Prototype() const {
    Template* t = Get();
    return t ? detail::ComponentOf<T>(&t->Prototype()) : nullptr;
}

template <class T>
T* TemplateRef<T>::Clone(Vector3 position, Quaternion rotation, Transform* parent) const {
    Template* t = Get();
    SceneObject* obj = t ? t->Instantiate(position, rotation, parent) : nullptr;
    return detail::ComponentOf<T>(obj);
}

template <class T>
T* TemplateRef<T>::Clone(Transform* parent) const {
    Template* t = Get();
    SceneObject* obj = t ? t->Instantiate(parent) : nullptr;
    return detail::ComponentOf<T>(obj);
}

}  // namespace engine
