#pragma once
// The type registry: every component, asset and record type declares its
// fields (filled from data) and the methods that data may bind or that may be
// called by name. Names are resolved once, when data is loaded or a delayed
// call is set up, never on the per-frame path.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Component;
class SceneObject;
class TypeInfo;

// The registered (or unnamed) type of T; defined with the type registry.
template <class T>
const TypeInfo* TypeInfoOf();
class LoadContext;
class SaveContext;

// The argument a bound method receives: fixed in data, or passed on by the event.
enum class ArgKind { None, Bool, Int, Float, String, Vector2, Vector3, Color, Object };
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Vector2, Vector3, Color, Handle>;

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Object&, const MethodArg&)> call;
};

// Maps an object of a template's prototype to its counterpart in a clone
// (nullptr: not part of the tree, keep the reference as it is).
using RemapFn = Object* (*)(Object* from, void* context);

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Json& value, LoadContext& ctx)> read;
    std::function<void(const void* obj, Json& out, SaveContext& ctx)> write;
    bool required = false;  // data must give it a value: the type cannot work without
    // Fields that refer to objects: points them into a clone's own tree.
    std::function<void(void* obj, RemapFn map, void* context)> remap = {};
};

enum class TypeKind { SceneObject, Component, Asset, Record };

class TypeInfo {
public:
    std::string name;
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    bool overridesUpdate = false;
    // Components: add one to a scene object (hooks follow the engine's rules).
    std::function<Component*(SceneObject&)> addTo;
    // Assets and records: make a fresh instance.
    std::function<std::unique_ptr<Object>()> createAsset;
    // Components: copies every value of `from` onto `to` (of this type), as a
    // recycled clone is reset to its template. Empty when the type cannot be
    // copied, or holds references (events) that a copy could not re-aim.
    std::function<void(Component& to, const Component& from)> assign;
    bool refsNotRemappable = false;
    // Whether an object is of this type or derived from it.
    std::function<bool(const Object*)> isInstance;
    // Storage hooks, for types that have them.
    std::function<void(void*)> beforeStore;
    std::function<void(void*)> afterLoad;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo* other) const;
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
};

// Records, components and assets that want a call right before they are
// written and right after they were read.
class StorageHooks {
public:
    virtual ~StorageHooks() = default;
    virtual void OnBeforeStore() {}
    virtual void OnAfterLoad() {}
};

}  // namespace engine
