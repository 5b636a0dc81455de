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

// Clones come back from the engine's retired ones when there are any (a
// plank that scrolled away makes the next plank); otherwise they are built
// from data, and the prototype is built too, so later ones can be reset to it.
SceneObject* Template::Instantiate(Transform* parent) const {
    Engine& e = Engine::Current();
    if (SceneObject* obj = e.TakeRetired(GetHandle(), Prototype(), SceneFor(parent))) {
        if (parent) obj->GetTransform().SetParent(parent, false);
        e.CommitRevived(*obj);
        return obj;
    }
    SceneObject* obj = SceneLoader::LoadTree(file_, root_, SceneFor(parent), parent, true);
    e.MarkClone(*obj, GetHandle());
    return obj;
}

SceneObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    auto place = [&](SceneObject& obj) {
        Transform& t = obj.GetTransform();
        t.SetPosition(position);
        t.SetRotation(rotation);
        if (parent) t.SetParent(parent, true);
    };
    Engine& e = Engine::Current();
    if (SceneObject* obj = e.TakeRetired(GetHandle(), Prototype(), SceneFor(parent))) {
        place(*obj);
        e.CommitRevived(*obj);
        return obj;
    }
    SceneObject* obj = SceneLoader::LoadTree(file_, root_, SceneFor(parent), nullptr, true, place);
    e.MarkClone(*obj, GetHandle());
    return obj;
}

SceneObject* Template::BuiltPrototype() const { return prototype_.Get(); }

void Template::Reserve(size_t count) const { Engine::Current().ReserveRetired(*this, count); }

SceneObject& Template::Prototype() const {
    if (!prototype_) {
        Engine& e = Engine::Current();
        prototype_ = SceneLoader::LoadTree(file_, root_, &e.PrototypeScene(), nullptr, false);
    }
    return *prototype_.Get();
}

}  // namespace engine
