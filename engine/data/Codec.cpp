/*
 * Turns parsed JSON into field values and back where the work is too long for the header's
 * templates: records, references, listener lists, colours and layer masks. References to assets
 * load at once, while those to scene objects are queued with LoadContext::Defer, because the
 * object may stand later in the same file. A queued step writes straight into the destination,
 * which must therefore stay at its address until RunDeferred has run. Bad input ends in ctx.Fail,
 * which throws and can leave a destination half filled.
 */
#include "engine/data/Codec.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/data/Resources.h"
#include "engine/scene/SceneObject.h"

namespace engine::codec {

namespace {
// Called once FindObject has returned null. A name shared by several objects is withdrawn from the
// lookup and so ends up here too, with a text of its own.
std::string MissingObject(const LoadContext& c, const std::string& id) {
    if (c.IsAmbiguous(id))
        return fmt::format("the name '{}' is used by several objects in this file; give the one you mean an \"id\"",
                           id);
    return fmt::format("no object with the id '{}' in this file", id);
}
}  // namespace

float ReadFloat(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    // Read as double so that the range can be tested before narrowing: 1e39 is a valid double but
    // lies past the largest float, and is refused here instead of turning into infinity.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 3.4028235e38) ctx.Fail("expected a finite 32-bit number");
    return static_cast<float>(v);
}

// Accepts a list of exactly n numbers or, for n up to 4, an object keyed by the first n of x, y,
// z, w, so {"x": 1, "y": 2} equals [1, 2]. Missing parts are not filled in. `what` is the shape
// quoted in the error.
void ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, std::string_view what) {
    if (j.is_array() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            auto s = ctx.Push(i);
            out[i] = ReadFloat(j[i], ctx);
        }
        return;
    }
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_object() && n <= 4 && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!j.contains(names[i])) ctx.Fail(fmt::format("expected {}", what));
            auto s = ctx.Push(names[i]);
            out[i] = ReadFloat(j[names[i]], ctx);
        }
        return;
    }
    ctx.Fail(fmt::format("expected {}", what));
}

// Walks the keys of the JSON, not the fields of the type, so a field the file leaves out keeps the
// value the object already had.
void ReadRecord(const Json& j, void* obj, const TypeInfo& type, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail(fmt::format("expected a {} record (an object of its fields)", type.name));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        auto s = ctx.Push(it.key());
        if (!f) ctx.Fail(fmt::format("unknown field of {}", type.name.empty() ? "this record" : type.name));
        f->read(obj, it.value(), ctx);
    }
    // Runs after the fields are read but before their deferred work: references to scene objects
    // are still unset here, while asset references are already filled.
    if (type.afterLoad) {
        try {
            type.afterLoad(obj);
        } catch (const DataError&) {
            // This error already carries a file and path; passing it through Fail would put a
            // second pair in front. It must be caught before std::exception, its base.
            throw;
        } catch (const std::exception& ex) {
            ctx.Fail(ex.what());
        }
    }
}

Json WriteRecord(const void* obj, const TypeInfo& type, SaveContext& ctx) {
    if (type.beforeStore) type.beforeStore(const_cast<void*>(obj));
    Json out = Json::object();
    for (const FieldInfo* f : type.AllFields()) {
        Json v;
        f->write(obj, v, ctx);
        out[f->name] = std::move(v);
    }
    return out;
}

namespace {
// An asset named by this file: its own error also says where it was named.
Object* LoadNamedAsset(const std::string& path, const TypeInfo& wanted, LoadContext& ctx) {
    try {
        return Resources::LoadPath(path, &wanted);
    } catch (const DataError& ex) {
        // The inner error names the asset's own file; Fail wraps that text in the file and path of
        // the reference, so the message shows both ends.
        ctx.Fail(ex.what());
    }
}
}  // namespace

// Null and the empty string mean no reference, and `set` is then not called, so the caller must
// clear its target first. For assets `set` runs before this returns; for scene objects and
// components it runs later, from RunDeferred.
void ReadObjectRef(const Json& j, const TypeInfo& wanted, LoadContext& ctx, std::function<void(Object*)> set) {
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a reference: an object id, an asset path or null");
    const std::string name = j.get<std::string>();
    if (name.empty()) return;
    if (wanted.kind == TypeKind::Asset) {
        set(LoadNamedAsset(name, wanted, ctx));
        return;
    }
    if (wanted.kind != TypeKind::SceneObject && wanted.kind != TypeKind::Component)
        ctx.Fail("this field's type cannot be referenced");
    if (!ctx.HasObjects()) ctx.Fail("an asset cannot refer to scene objects");
    const TypeInfo* w = &wanted;
    // The lambda owns the name and the callback because the parameters are gone when it runs. `w`
    // is a bare pointer, so the TypeInfo must outlive the queue.
    ctx.Defer([name, w, set = std::move(set)](LoadContext& c) {
        SceneObject* o = c.FindObject(name);
        if (!o) c.Fail(MissingObject(c, name));
        Object* target = w->kind == TypeKind::SceneObject ? static_cast<Object*>(o) : o->GetComponent(*w);
        if (!target)
            c.Fail(fmt::format("the object '{}' has no {} component", name, w->name.empty() ? "such" : w->name));
        set(target);
    });
}

// A component is written as the id of its owner, the form ReadObjectRef resolves with
// GetComponent. An asset without a path or an object without an id becomes null.
Json WriteObjectRef(const Object* o) {
    if (!o) return nullptr;
    if (auto* a = dynamic_cast<const Asset*>(o)) {
        if (!a->ResourcePath().empty()) return a->ResourcePath();
        return nullptr;
    }
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->DataId().empty() ? Json() : Json(so->DataId());
    if (auto* c = dynamic_cast<const Component*>(o)) {
        const auto& id = c->Owner().DataId();
        return id.empty() ? Json() : Json(id);
    }
    return nullptr;
}

namespace {

// ArgKind::Object is left to ReadBoundCalls, which sends it through ReadObjectRef because the
// object may not be known yet.
MethodArg ReadFixedArg(const Json& j, ArgKind kind, LoadContext& ctx) {
    switch (kind) {
        case ArgKind::Bool: {
            bool b = false;
            Codec<bool>::Read(j, b, ctx);
            return b;
        }
        case ArgKind::Int: {
            int i = 0;
            Codec<int>::Read(j, i, ctx);
            return i;
        }
        case ArgKind::Float: return ReadFloat(j, ctx);
        case ArgKind::String: {
            std::string s;
            Codec<std::string>::Read(j, s, ctx);
            return s;
        }
        case ArgKind::Vector2: {
            Vector2 v;
            Codec<Vector2>::Read(j, v, ctx);
            return v;
        }
        case ArgKind::Vector3: {
            Vector3 v;
            Codec<Vector3>::Read(j, v, ctx);
            return v;
        }
        case ArgKind::Color: {
            Color c;
            Codec<Color>::Read(j, c, ctx);
            return c;
        }
        default: return {};
    }
}

}  // namespace

// The component and method are checked against the type registry right away, so a wrong name fails
// at once; only the lookups of scene objects wait for RunDeferred.
void ReadBoundCalls(const Json& j, std::vector<BoundCall>& out, bool hasEventArg, LoadContext& ctx) {
    out.clear();
    if (!j.is_array()) ctx.Fail("expected a list of listeners");
    // Sized before the loop because the lambdas below hold references to the entries; growing or
    // copying the list before RunDeferred would leave them dangling.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        auto s = ctx.Push(i);
        const Json& l = j[i];
        if (!l.is_object() || !l.contains("target") || !l.contains("method") || !l.contains("component"))
            ctx.Fail("expected a listener: {\"target\": id, \"component\": type, \"method\": name, \"arg\": value}");
        for (auto it = l.begin(); it != l.end(); ++it) {
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg") {
                auto sk = ctx.Push(it.key());
                ctx.Fail("unknown key; a listener has target, component, method, arg");
            }
        }
        if (!l["target"].is_string() || !l["component"].is_string() || !l["method"].is_string())
            ctx.Fail("expected target, component and method as strings");
        const std::string typeName = l["component"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || (type->kind != TypeKind::Component && type->kind != TypeKind::SceneObject)) {
            auto sk = ctx.Push("component");
            ctx.Fail(fmt::format("expected a registered component type or SceneObject; '{}' is not one", typeName));
        }
        const std::string methodName = l["method"].get<std::string>();
        const MethodInfo* method = type->FindMethod(methodName);
        if (!method) {
            auto sk = ctx.Push("method");
            ctx.Fail(fmt::format("{} has no registered method '{}'", typeName, methodName));
        }
        BoundCall& call = out[i];
        call.method = method;
        if (method->arg == ArgKind::None) {
            if (l.contains("arg")) {
                auto sk = ctx.Push("arg");
                ctx.Fail(fmt::format("{}.{} takes no argument", typeName, methodName));
            }
        } else if (l.contains("arg")) {
            // An "arg" in the file wins over the value the event carries: passEventArg is not set
            // on this path, even when hasEventArg is true.
            auto sk = ctx.Push("arg");
            if (method->arg == ArgKind::Object) {
                const TypeInfo* any = TypeRegistry::Of<SceneObject>();
                ReadObjectRef(l["arg"], *any, ctx,
                              [&call](Object* o) { call.fixedArg = o ? o->GetHandle() : Handle{}; });
            } else {
                call.fixedArg = ReadFixedArg(l["arg"], method->arg, ctx);
            }
        } else if (hasEventArg) {
            call.passEventArg = true;
        } else {
            ctx.Fail(fmt::format("{}.{} needs an \"arg\"", typeName, methodName));
        }
        const std::string target = l["target"].get<std::string>();
        ctx.Defer([&call, target, type](LoadContext& c) {
            // RunDeferred has put back the listener's path, say /onClick/0, so this scope makes it
            // /onClick/0/target.
            auto sk = c.Push("target");
            SceneObject* o = c.FindObject(target);
            if (!o) c.Fail(MissingObject(c, target));
            Object* t = type->kind == TypeKind::SceneObject ? static_cast<Object*>(o) : o->GetComponent(*type);
            if (!t) c.Fail(fmt::format("the object '{}' has no {} component", target, type->name));
            call.target = t->GetHandle();
        });
    }
}

Json WriteBoundCalls(const std::vector<BoundCall>& calls) {
    Json out = Json::array();
    for (const auto& call : calls) {
        Object* t = ObjectTable::Find(call.target);
        Json l;
        l["target"] = WriteObjectRef(t);
        l["component"] = t && t->Type() ? t->Type()->name : std::string();
        l["method"] = call.method ? call.method->name : std::string();
        out.push_back(std::move(l));
    }
    return out;
}

Template* ReadTemplate(const Json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a template path or null");
    const std::string path = j.get<std::string>();
    if (path.empty()) return nullptr;
    return static_cast<Template*>(LoadNamedAsset(path, *TypeRegistry::Of<Template>(), ctx));
}

}  // namespace engine::codec

namespace engine {

void Codec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool ok = s.size() == 7 || s.size() == 9;
        if (!ok || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        // Six digits are shifted up and given full alpha: "#FF8000" is 0xFF8000, then 0xFF8000FF,
        // which splits into 255, 128, 0, 255 and so 1.0, about 0.502, 0.0, 1.0.
        const unsigned long rgba = s.size() == 7 ? (v << 8) | 0xFF : v;
        out = Color(float((rgba >> 24) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
                    float((rgba >> 8) & 0xFF) / 255.0f, float(rgba & 0xFF) / 255.0f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {0, 0, 0, 1};
        codec::ReadFloats(j, f, j.size(), ctx, "[r, g, b] or [r, g, b, a]");
        out = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    ctx.Fail("expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

void Codec<LayerMask>::Read(const Json& j, LayerMask& out, LoadContext& ctx) {
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) {
        const auto v = j.get<unsigned long long>();
        if (v > 0xFFFFFFFFull) ctx.Fail("expected a 32-bit layer mask");
        out = LayerMask(static_cast<uint32_t>(v));
        return;
    }
    if (j.is_array()) {
        // Each name sets the bit of its layer, so layers 0 and 5 give 1 | 32 = 33. A name given
        // twice changes nothing, and an empty list gives mask 0.
        uint32_t v = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            auto s = ctx.Push(i);
            if (!j[i].is_string()) ctx.Fail("expected a layer name");
            const int l = Layers::NameToLayer(j[i].get<std::string>());
            if (l < 0) ctx.Fail(fmt::format("'{}' is not a layer name", j[i].get<std::string>()));
            v |= 1u << l;
        }
        out = LayerMask(v);
        return;
    }
    ctx.Fail("expected a layer mask: a number or a list of layer names");
}

}  // namespace engine
