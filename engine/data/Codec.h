/*
 * Maps each C++ field type to JSON through the Codec template: a specialisation holds a static
 * Read and Write pair, and the primary template takes enums and registered records. Lists recurse
 * through the Codec of their element type and push the index on the context, so an error shows
 * which element it came from. A value of the wrong JSON kind is refused through ctx.Fail, not
 * converted. References and event listeners may be completed only when the context runs its
 * deferred work, after Read has returned.
 */
#pragma once
// How each field type is read from and written to JSON. Every error names
// the file, the JSON path and what was expected.

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/data/Asset.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Template.h"
#include "engine/data/TypeInfo.h"
#include "engine/data/UIEvent.h"
#include "engine/scene/Layers.h"

namespace engine {

class TypeRegistry;

// Names for an enum's values in data; without a specialisation enums are
// read as integers.
template <class E>
struct EnumNames {
    // A specialisation sets this to true and adds `values`, a range of name and value pairs that
    // the enum branch of Codec::Read searches.
    static constexpr bool named = false;
};

namespace codec {
float ReadFloat(const Json& j, LoadContext& ctx);
void ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, std::string_view what);
// `obj` must point to an object of the very type that `type` describes, as the void pointer lets
// nothing check it.
void ReadRecord(const Json& j, void* obj, const TypeInfo& type, LoadContext& ctx);
Json WriteRecord(const void* obj, const TypeInfo& type, SaveContext& ctx);
void ReadObjectRef(const Json& j, const TypeInfo& wanted, LoadContext& ctx, std::function<void(Object*)> set);
Json WriteObjectRef(const Object* o);
void ReadBoundCalls(const Json& j, std::vector<BoundCall>& out, bool hasEventArg, LoadContext& ctx);
Json WriteBoundCalls(const std::vector<BoundCall>& calls);
Template* ReadTemplate(const Json& j, LoadContext& ctx);
}  // namespace codec

// Plain records (registered types without a base in the scene): a JSON
// object of their fields.
template <class T>
struct Codec {
    static void Read(const Json& j, T& out, LoadContext& ctx);
    static void Write(const T& v, Json& out, SaveContext& ctx);
};

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
    static void Write(bool v, Json& out, SaveContext&) { out = v; }
};

template <>
struct Codec<int> {
    static void Read(const Json& j, int& out, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer");
        // Read wide and tested before narrowing, so 3000000000 is refused instead of wrapping to a
        // negative int. The test above has already turned away 3.0, which the JSON library holds
        // as a float.
        const auto v = j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            ctx.Fail("expected a 32-bit integer");
        out = static_cast<int>(v);
    }
    static void Write(int v, Json& out, SaveContext&) { out = v; }
};

template <>
struct Codec<float> {
    static void Read(const Json& j, float& out, LoadContext& ctx) { out = codec::ReadFloat(j, ctx); }
    static void Write(float v, Json& out, SaveContext&) { out = v; }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
    static void Write(const std::string& v, Json& out, SaveContext&) { out = v; }
};

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& out, LoadContext& ctx) {
        float f[2];
        codec::ReadFloats(j, f, 2, ctx, "[x, y]");
        out = {f[0], f[1]};
    }
    static void Write(Vector2 v, Json& out, SaveContext&) { out = Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& out, LoadContext& ctx) {
        float f[3];
        codec::ReadFloats(j, f, 3, ctx, "[x, y, z]");
        out = {f[0], f[1], f[2]};
    }
    static void Write(Vector3 v, Json& out, SaveContext&) { out = Json::array({v.x, v.y, v.z}); }
};

// Rotations in data are Euler angles in degrees, [x, y, z].
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& out, LoadContext& ctx) {
        float f[3];
        codec::ReadFloats(j, f, 3, ctx, "Euler angles [x, y, z] in degrees");
        out = Quaternion::Euler(f[0], f[1], f[2]);
    }
    // Several angle triples can describe one rotation, so the numbers written may differ from
    // those once read from a file although the rotation is the same.
    static void Write(Quaternion q, Json& out, SaveContext&) {
        const Vector3 e = q.EulerAngles();
        out = Json::array({e.x, e.y, e.z});
    }
};

// Colours are [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& out, LoadContext& ctx);
    static void Write(Color c, Json& out, SaveContext&) { out = Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct Codec<Rect> {
    static void Read(const Json& j, Rect& out, LoadContext& ctx) {
        float f[4];
        codec::ReadFloats(j, f, 4, ctx, "[x, y, width, height]");
        out = {f[0], f[1], f[2], f[3]};
    }
    static void Write(Rect r, Json& out, SaveContext&) { out = Json::array({r.x, r.y, r.width, r.height}); }
};

// A layer mask is a number or a list of layer names.
template <>
struct Codec<LayerMask> {
    static void Read(const Json& j, LayerMask& out, LoadContext& ctx);
    // The plain number is written even when the mask was read from names, so a list naming layers
    // 1 and 3 is saved as 2 | 8 = 10.
    static void Write(LayerMask m, Json& out, SaveContext&) { out = m.value; }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        // Clearing drops the old elements, so each entry starts from a default value and nothing
        // of a former list shows through where a record leaves out a field.
        out.clear();
        out.resize(j.size());  // sized first: deferred references point into it
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.Push(i);
            Codec<T>::Read(j[i], out[i], ctx);
        }
    }
    static void Write(const std::vector<T>& v, Json& out, SaveContext& ctx) {
        out = Json::array();
        for (const auto& e : v) {
            Json item;
            Codec<T>::Write(e, item, ctx);
            out.push_back(std::move(item));
        }
    }
};

// vector<bool> hands out no bool&, so it gets its own reader.
template <>
struct Codec<std::vector<bool>> {
    static void Read(const Json& j, std::vector<bool>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        out.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.Push(i);
            bool b = false;
            Codec<bool>::Read(j[i], b, ctx);
            out[i] = b;
        }
    }
    static void Write(const std::vector<bool>& v, Json& out, SaveContext&) {
        out = Json::array();
        for (bool b : v) out.push_back(b);
    }
};

// References name an object of the same file by its id, or an asset by
// its path under the assets folder; null is "none".
template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        // Needed because ReadObjectRef does not call the setter for null or an empty string; it
        // also keeps the reference empty until a deferred lookup is done.
        out.Reset();
        // The cast down to T relies on ReadObjectRef having looked the object up with this same
        // TypeInfo.
        codec::ReadObjectRef(j, *TypeInfoOf<T>(), ctx, [&out](Object* o) { out = static_cast<T*>(o); });
    }
    static void Write(const Ref<T>& r, Json& out, SaveContext&) { out = codec::WriteObjectRef(r.Get()); }
};

template <class T>
struct Codec<TemplateRef<T>> {
    static void Read(const Json& j, TemplateRef<T>& out, LoadContext& ctx) {
        // Assigned at once, with a null template for a JSON null or an empty path, so an earlier
        // template does not survive the read.
        out = TemplateRef<T>(codec::ReadTemplate(j, ctx));
    }
    static void Write(const TemplateRef<T>& r, Json& out, SaveContext&) { out = codec::WriteObjectRef(r.Get()); }
};

template <>
struct Codec<UIEvent> {
    // The false says that this event carries no value, so a listener whose method takes one must
    // give it as "arg" or the load fails.
    static void Read(const Json& j, UIEvent& out, LoadContext& ctx) { codec::ReadBoundCalls(j, out.bound, false, ctx); }
    static void Write(const UIEvent& e, Json& out, SaveContext&) { out = codec::WriteBoundCalls(e.bound); }
};

template <class A>
struct Codec<UIEvent1<A>> {
    static void Read(const Json& j, UIEvent1<A>& out, LoadContext& ctx) {
        // With true, a listener may leave out "arg" for a method that takes one; it is then marked
        // to receive the event's value.
        codec::ReadBoundCalls(j, out.bound, true, ctx);
    }
    static void Write(const UIEvent1<A>& e, Json& out, SaveContext&) { out = codec::WriteBoundCalls(e.bound); }
};

// The branches must be if constexpr: TypeInfoOf<T> is then not instantiated for enums, nor the
// name search for enums that have no `values`.
template <class T>
void Codec<T>::Read(const Json& j, T& out, LoadContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        if constexpr (EnumNames<T>::named) {
            if (j.is_string()) {
                // The match is exact, so case counts. A string that matches no name fails below
                // and is not tried as a number.
                for (const auto& [name, value] : EnumNames<T>::values) {
                    if (j.get<std::string>() == name) {
                        out = value;
                        return;
                    }
                }
                ctx.Fail("expected one of the names of this choice");
            }
        }
        if (!j.is_number_integer()) ctx.Fail("expected an integer or a name for this choice");
        out = static_cast<T>(j.get<int>());
    } else {
        codec::ReadRecord(j, static_cast<void*>(&out), *TypeInfoOf<T>(), ctx);
    }
}

template <class T>
void Codec<T>::Write(const T& v, Json& out, SaveContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        // A number is written even for a named enum; Read takes it back, since its name search is
        // entered only for strings.
        out = static_cast<int>(v);
    } else {
        out = codec::WriteRecord(static_cast<const void*>(&v), *TypeInfoOf<T>(), ctx);
    }
}

}  // namespace engine
