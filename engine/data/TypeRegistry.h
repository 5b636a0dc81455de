/*
 * Describes C++ types at run time, so that data can create objects, fill fields and call methods
 * by name. Each type has one TypeInfo, reached through its TypeSlot and made on first use by Of or
 * Register. Make works out what the type can do from compile-time traits, and TypeBuilder then
 * appends closures for its fields and methods. Loaders look the result up by name and work through
 * those closures on untyped pointers, so the casts on both sides must agree. Codec.h is included
 * midway, after the registry classes are declared and before the field templates that use it.
 */
#pragma once
// Registration, one function per type:
//
//   TypeRegistry::Register<Cube>("Cube")
//       .Field("cube", &Cube::cube)
//       .Field("length", &Cube::length)
//       .Method("SetGemEnabled", &Cube::SetGemEnabled);
//
// Fields are read from and written to JSON through Codec<FieldType>.
// Methods take no argument or one (bool, int, float, string, vectors,
// colours, or a reference to an object or asset).

#include <string>
#include <type_traits>
#include <vector>

#include "engine/data/MethodArg.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Component;
class Asset;

// One pointer per type, shared by all translation units because it is inline. It stays null until
// the type is first asked for or registered.
template <class T>
struct TypeSlot {
    static inline TypeInfo* info = nullptr;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    // The result may be null for an unknown name; SceneLoader tests for that before using it.
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

    // Makes an unnamed entry when the type was not registered yet. A later Register names that
    // same entry, so pointers handed out earlier stay valid and registration order does not
    // matter.
    template <class T>
    static const TypeInfo* Of() {
        if (!TypeSlot<T>::info) TypeSlot<T>::info = Make<T>("");
        return TypeSlot<T>::info;
    }

    // Registers (or extends) a named type. Registering twice is harmless.
    template <class T>
    static TypeBuilder<T> Register(std::string name);

    template <class T>
    static constexpr TypeKind KindOf();

    // Registers the engine's own types (SceneObject, Transform, ...). Other
    // libraries add theirs through their own register functions.
    static void RegisterCoreTypes();

private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    static TypeInfo* Make(std::string name);
    // Takes ownership and returns the raw pointer that TypeSlot keeps, so the entry must stay at
    // its address for as long as the slot is used.
    static TypeInfo* Store(std::unique_ptr<TypeInfo> info);
    static void Name(TypeInfo* info, std::string name);
};


// A thin handle on the shared TypeInfo. Every call changes the entry at once; there is no closing
// step, and copies of the builder edit the same entry.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : info_(info) {}

    // Links to the base's entry without copying its fields. B may still be unregistered, as Of
    // then makes an unnamed entry for it.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_->base = TypeRegistry::Of<B>();
        return *this;
    }

    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member);

    // A field read and written through accessors (a property).
    template <class M>
    TypeBuilder& Property(std::string name, M (T::*getter)() const, void (T::*setter)(M));

    // The first method found under a name is kept and later ones are ignored. The stored call
    // drops the return value and casts without a check, so the caller must pass an object that
    // really is a T.
    template <class R, class C>
    TypeBuilder& Method(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        if (!info_->FindMethod(name)) {
            info_->methods.push_back(
                {std::move(name), ArgKind::None, [fn](Object& o, const MethodArg&) { (static_cast<T&>(o).*fn)(); }});
        }
        return *this;
    }
    // The argument type is stored without const and reference, so a method taking const
    // std::string& is recorded as taking a std::string.
    template <class R, class C, class A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        if (!info_->FindMethod(name)) {
            info_->methods.push_back({std::move(name), ArgKindOf<Arg>(), [fn](Object& o, const MethodArg& a) {
                                          (static_cast<T&>(o).*fn)(ArgFrom<Arg>(a));
                                      }});
        }
        return *this;
    }

    // The field added last must be given a value in data (not null, not
    // ""), for references the type's code uses without a check.
    TypeBuilder& Required() {
        if (!info_->fields.empty()) info_->fields.back().required = true;
        return *this;
    }

    TypeInfo* Info() const { return info_; }

private:
    TypeInfo* info_;
};

}  // namespace engine

#include "engine/data/Codec.h"

namespace engine {

// The tests run from specific to general, and whatever derives from none of the three engine bases
// counts as a record.
template <class T>
constexpr TypeKind TypeRegistry::KindOf() {
    if constexpr (std::is_base_of_v<SceneObject, T>) return TypeKind::SceneObject;
    else if constexpr (std::is_base_of_v<Component, T>) return TypeKind::Component;
    else if constexpr (std::is_base_of_v<Asset, T>) return TypeKind::Asset;
    else return TypeKind::Record;
}

// Fills in only what T supports and leaves the other functions empty, so users must test them
// before calling.
template <class T>
TypeInfo* TypeRegistry::Make(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->kind = KindOf<T>();
    if constexpr (std::is_base_of_v<Object, T>) {
        info->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        // The type of &T::OnUpdate names the class that declares the method. A component that
        // inherits it untouched gives void (Component::*)() and the flag is false; an override in
        // T or in a base between them gives another type and the flag is true.
        info->overridesUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->addTo = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        }
        if constexpr (std::is_copy_assignable_v<T> && !std::is_abstract_v<T>) {
            // Uses T's own copy assignment, so both arguments must be of type T. A type with a
            // member that cannot be assigned gets no assign function.
            info->assign = [](Component& to, const Component& from) {
                static_cast<T&>(to) = static_cast<const T&>(from);
            };
        }
    } else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->createAsset = [] { return std::unique_ptr<Object>(new T()); };
    }
    if constexpr (std::is_base_of_v<StorageHooks, T>) {
        // A void* must be cast back to the exact pointer type it came from: Object* for engine
        // objects, T* for plain records.
        if constexpr (std::is_base_of_v<Object, T>) {
            info->beforeStore = [](void* p) { static_cast<T*>(static_cast<Object*>(p))->OnBeforeStore(); };
            info->afterLoad = [](void* p) { static_cast<T*>(static_cast<Object*>(p))->OnAfterLoad(); };
        } else {
            info->beforeStore = [](void* p) { static_cast<T*>(p)->OnBeforeStore(); };
            info->afterLoad = [](void* p) { static_cast<T*>(p)->OnAfterLoad(); };
        }
    }
    TypeInfo* stored = Store(std::move(info));
    if (!name.empty()) Name(stored, std::move(name));
    return stored;
}

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    // A new type is made with its name, and an entry that Of made earlier is named now. A type
    // that already has a name keeps it: registering as "A" and then "B" leaves "A", while the
    // builder still extends the same entry.
    if (!TypeSlot<T>::info) {
        TypeSlot<T>::info = Make<T>(std::move(name));
    } else if (TypeSlot<T>::info->name.empty()) {
        Name(TypeSlot<T>::info, std::move(name));
    }
    return TypeBuilder<T>(TypeSlot<T>::info);
}

template <class T>
const TypeInfo* TypeInfoOf() {
    return TypeRegistry::Of<T>();
}

// Objects are handed to field readers as Object* (for scene objects,
// components and assets) or as T* (for plain records), cast to void*.
template <class T>
T* SelfFrom(void* p) {
    // Going through Object* lets the compiler adjust the address when Object is not the first base
    // of T.
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(p));
    else return static_cast<T*>(p);
}
template <class T>
const T* SelfFrom(const void* p) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<const T*>(static_cast<const Object*>(p));
    else return static_cast<const T*>(p);
}

namespace detail {
// Tells at compile time whether a field is a single Ref, a vector of them or neither. This general
// case is neither, and has no type member.
template <class M>
struct RefTarget {
    static constexpr bool ref = false;
    static constexpr bool list = false;
};
template <class X>
struct RefTarget<Ref<X>> {
    static constexpr bool ref = true;
    static constexpr bool list = false;
    using type = X;
};
template <class X>
struct RefTarget<std::vector<Ref<X>>> {
    static constexpr bool ref = false;
    static constexpr bool list = true;
    using type = X;
};
template <class M>
void RemapRef(M& r, RemapFn map, void* context) {
    using X = typename RefTarget<M>::type;
    // The map is called for an empty reference too. A null answer leaves the reference as it was;
    // a counterpart that is not an X makes it empty, because the dynamic_cast gives null.
    if (Object* to = map(r.Get() ? static_cast<Object*>(r.Get()) : nullptr, context)) r = Ref<X>(dynamic_cast<X*>(to));
}
// Fields whose values a copy could not point at a clone's own objects.
template <class M>
constexpr bool HoldsEvents() {
    // Recognises events by shape, not by name: any type whose bound list has elements with a
    // target member matches.
    return requires(M m) { m.bound.front().target; };
}
}  // namespace detail

template <class T>
template <class M, class C>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    // A name that is already known is skipped, so repeating a registration adds no second entry.
    if (info_->FindField(name)) return *this;
    FieldInfo field{
        std::move(name),
        [member](void* obj, const Json& j, LoadContext& ctx) { Codec<M>::Read(j, SelfFrom<T>(obj)->*member, ctx); },
        [member](const void* obj, Json& out, SaveContext& ctx) {
            Codec<M>::Write(SelfFrom<T>(obj)->*member, out, ctx);
        }};
    // Only references and lists of references get a remap function; for other fields it stays
    // empty.
    if constexpr (detail::RefTarget<M>::ref) {
        field.remap = [member](void* obj, RemapFn map, void* context) {
            detail::RemapRef(SelfFrom<T>(obj)->*member, map, context);
        };
    } else if constexpr (detail::RefTarget<M>::list) {
        field.remap = [member](void* obj, RemapFn map, void* context) {
            for (auto& r : SelfFrom<T>(obj)->*member) detail::RemapRef(r, map, context);
        };
    }
    // Set for the whole type, so a single such field marks it.
    if constexpr (detail::HoldsEvents<M>()) info_->refsNotRemappable = true;
    info_->fields.push_back(std::move(field));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
    if (info_->FindField(name)) return *this;
    using V = std::remove_cvref_t<M>;
    // Accessors give no direct hold on the stored reference, so no remap function is made here and
    // the type is marked instead.
    if constexpr (detail::RefTarget<V>::ref || detail::RefTarget<V>::list || detail::HoldsEvents<V>())
        info_->refsNotRemappable = true;
    info_->fields.push_back({std::move(name),
                             [setter](void* obj, const Json& j, LoadContext& ctx) {
                                 // Reads into a fresh value first, so if the codec throws, the
                                 // setter is not called and the object keeps its old value.
                                 V v{};
                                 Codec<V>::Read(j, v, ctx);
                                 (SelfFrom<T>(obj)->*setter)(v);
                             },
                             [getter](const void* obj, Json& out, SaveContext& ctx) {
                                 Codec<V>::Write((SelfFrom<T>(obj)->*getter)(), out, ctx);
                             }});
    return *this;
}

}  // namespace engine
