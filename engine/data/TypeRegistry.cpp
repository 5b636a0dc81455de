/*
 * Holds the TypeInfo objects in one process-wide store and answers lookups on them. The templates
 * in the header build a TypeInfo, hand it over for keeping, and then give it the name that makes
 * it findable. Field and method lookups walk from a type up through its bases, so a derived entry
 * comes before a base one. A bound call runs a method of such a type on a target that it looks up
 * anew each time.
 */
#include "engine/data/TypeRegistry.h"

#include <map>

#include "engine/data/Template.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
struct Store {
    std::vector<std::unique_ptr<TypeInfo>> all;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};
Store& TheStore() {
    static Store s;
    return s;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            // The pointer goes into the type's own vector, so it holds only until another field is
            // added to that type.
            if (f.name == n) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& m : t->methods) {
            if (m.name == n) return &m;
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == other) return true;
    }
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain runs from derived to root and is read backwards: for C from B from A, the fields
    // come out as A's, B's, then C's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const auto& f : (*it)->fields) out.push_back(&f);
    }
    return out;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& s = TheStore();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : TheStore().byName) out.push_back(info);
    return out;
}

TypeInfo* TypeRegistry::Store(std::unique_ptr<TypeInfo> info) {
    auto& s = TheStore();
    // The vector may move its pointers as it grows, but each TypeInfo stays where it is, so raw
    // pointers to it keep working.
    s.all.push_back(std::move(info));
    return s.all.back().get();
}

void TypeRegistry::Name(TypeInfo* info, std::string name) {
    info->name = name;
    TheStore().byName[std::move(name)] = info;
}

void TypeRegistry::RegisterCoreTypes() {
    Register<SceneObject>("SceneObject").Method("SetActive", &SceneObject::SetActive);
    Register<Transform>("Transform");
    Register<Template>("Template");
}

void InvokeBound(const BoundCall& call, const MethodArg* eventArg) {
    Object* target = ObjectTable::Find(call.target);
    if (!target || !call.method) return;  // the listener's object has gone
    // An event without an argument passes null here and so gets fixedArg, whatever passEventArg
    // says.
    call.method->call(*target, call.passEventArg && eventArg ? *eventArg : call.fixedArg);
}

}  // namespace engine
