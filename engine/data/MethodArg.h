/*
 * Maps a bound method's parameter type to an ArgKind at compile time, and carries values between
 * that C++ type and MethodArg in both directions. The templates branch on the same type traits, so
 * a type added to one needs a matching branch in the others. Objects travel as a Handle and are
 * looked up again in ObjectTable on arrival. An argument of the wrong kind gives a default value,
 * not an error.
 */
#pragma once
// Conversion between a bound method's C++ parameter and the argument that
// data or an event hands it.

#include <string>
#include <type_traits>

#include "engine/data/TypeInfo.h"

namespace engine {

template <class A>
constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int> || std::is_enum_v<A>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, Vector2>) return ArgKind::Vector2;
    else if constexpr (std::is_same_v<A, Vector3>) return ArgKind::Vector3;
    else if constexpr (std::is_same_v<A, Color>) return ArgKind::Color;
    else if constexpr (std::is_pointer_v<A>) return ArgKind::Object;
    else {
        static_assert(std::is_same_v<decltype(std::declval<A>().GetHandle()), Handle>,
                      "a bound method takes bool, int, an enum, float, string, Vector2, Vector3, Color or an object");
        // A class type counts as an object when its GetHandle() returns a Handle.
        return ArgKind::Object;
    }
}

template <class A>
A ArgFrom(const MethodArg& arg) {
    if constexpr (std::is_same_v<A, int> || std::is_same_v<A, float>) {
        // get_if matches only the exact alternative held, so the number kinds are tried in turn:
        // 2.7f for an int parameter arrives as 2, true as 1.
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<A>(*b);
        return A{};
    } else if constexpr (std::is_enum_v<A>) {
        // Enums travel as their number, the way data writes them.
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        return A{};
    } else if constexpr (std::is_pointer_v<A>) {
        using X = std::remove_pointer_t<A>;
        // Null when the handle finds nothing or finds an object that is not an X.
        if (auto* h = std::get_if<Handle>(&arg)) return dynamic_cast<X*>(ObjectTable::Find(*h));
        return nullptr;
    } else if constexpr (ArgKindOf<A>() == ArgKind::Object) {
        using X = std::remove_pointer_t<decltype(std::declval<A>().Get())>;
        if (auto* h = std::get_if<Handle>(&arg)) return A(dynamic_cast<X*>(ObjectTable::Find(*h)));
        return A{};
    } else {
        // No conversion here: an int 1 handed to a bool parameter gives false, not true.
        if (auto* v = std::get_if<A>(&arg)) return *v;
        return A{};
    }
}

template <class A>
MethodArg ToArg(const A& value) {
    if constexpr (std::is_pointer_v<A>) {
        // A null pointer still travels as a Handle, an empty one, so the argument keeps its object
        // kind.
        return value ? MethodArg(static_cast<const Object*>(value)->GetHandle()) : MethodArg(Handle{});
    } else if constexpr (std::is_enum_v<A>) {
        return MethodArg(static_cast<int>(value));
    } else if constexpr (ArgKindOf<A>() == ArgKind::Object) {
        return MethodArg(value.GetHandle());
    } else {
        return MethodArg(value);
    }
}

}  // namespace engine
