#include "engine/data/Template.h"

#include "engine/data/SceneLoader.h"
#include "engine/scene/Engine.h"

namespace engine {

Template::Template(std::string file, Json root) : file_(std::move(file)), root_(std::move(root)) {}

Template::~Template() = default;

namespace {
Scene* SceneFor(Transform* parent) {
    if (parent) return parent->Owner().GetScene();
    return nullptr;  // the active scene
}
}  // namespace

SceneObject* Template::Instantiate(Transform* parent) const {
    return SceneLoader::LoadTree(file_, root_, SceneFor(parent), parent, true);
}

SceneObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return SceneLoader::LoadTree(file_, root_, SceneFor(parent), nullptr, true, [&](SceneObject& obj) {
        Transform& t = obj.GetTransform();
        t.SetPosition(position);
        t.SetRotation(rotation);
        if (parent) t.SetParent(parent, true);
    });
}

SceneObject& Template::Prototype() const {
    if (!prototype_) {
        Engine& e = Engine::Current();
        prototype_ = SceneLoader::LoadTree(file_, root_, &e.PrototypeScene(), nullptr, false);
    }
    return *prototype_.Get();
}

}  // namespace engine
