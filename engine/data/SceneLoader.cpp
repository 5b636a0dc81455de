/*
 * Turns parsed JSON into live scene objects. Text is checked for nesting and parsed, then Builder
 * walks the document depth first, creating an object, its components and its children, with one
 * LoadContext carrying the ids, the error path and the deferred work. Deferred calls run only
 * after the whole walk, so they can count on every object of the document existing. LoadTree wraps
 * this in an engine batch that it aborts on failure; LoadSceneFile opens no batch of its own.
 */
#include "engine/data/SceneLoader.h"

#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/JsonNesting.h"
#include "engine/core/ReadFile.h"
#include "engine/data/AssetPreloader.h"
#include "engine/data/Resources.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

// The full set of keys an object may have. Builder::Object refuses others, so a misspelt "postion"
// is an error and not a silently ignored value.
const std::unordered_set<std::string>& ObjectKeys() {
    static const std::unordered_set<std::string> keys = {"name",     "id",       "tag",   "layer",      "active",
                                                         "position", "rotation", "scale", "components", "children"};
    return keys;
}

int ReadLayer(const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const int l = j.get<int>();
        if (l < 0 || l > 31) ctx.Fail("expected a layer from 0 to 31");
        return l;
    }
    if (j.is_string()) {
        const int l = Layers::NameToLayer(j.get<std::string>());
        if (l < 0) ctx.Fail(fmt::format("expected a layer name; '{}' is not one", j.get<std::string>()));
        return l;
    }
    ctx.Fail("expected a layer number or name");
}

struct Builder {
    LoadContext& ctx;
    Engine& engine;

    // Builds one object and, by recursion, its subtree. The root has depth 1, so with a limit of
    // 100 an object at depth 101 is refused before it is created. A parent is complete with its
    // components before its first child is made.
    SceneObject* Object(const Json& j, Scene* scene, Transform* parent, int depth = 1) {
        if (!j.is_object()) ctx.Fail("expected an object");
        if (depth > SceneLoader::kMaxTreeDepth)
            ctx.Fail(fmt::format("objects nest deeper than {} levels", SceneLoader::kMaxTreeDepth));
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!ObjectKeys().count(it.key())) {
                auto s = ctx.Push(it.key());
                ctx.Fail(
                    "unknown key; an object has name, id, tag, layer, active, position, rotation, scale, "
                    "components, children");
            }
        }
        // Reads an optional key of the object through its codec.
        auto read = [&](const char* key, auto& out) {
            // The test comes first because indexing a const JSON object by a missing key is
            // undefined. The returned false lets the caller skip its setter, which leaves the
            // engine's own default in place.
            if (!j.contains(key)) return false;
            auto s = ctx.Push(key);
            Codec<std::remove_reference_t<decltype(out)>>::Read(j[key], out, ctx);
            return true;
        };
        std::string name = "Object";
        read("name", name);
        SceneObject* obj = engine.CreateObject(name, scene);
        // Parenting comes before the placement below, so position, rotation and scale from the
        // data are set as local values under this parent.
        if (parent) obj->GetTransform().SetParent(parent, false);

        std::string id;
        // An explicit id takes precedence; the name is offered as the id only when there is none.
        // Both are registered before components and children are read.
        if (read("id", id)) {
            ctx.AddObject(id, obj);
            obj->SetDataId(id);
        } else if (ctx.AddNamed(name, obj)) {
            obj->SetDataId(name);
        }

        if (std::string tag; read("tag", tag)) obj->SetTag(tag);
        if (j.contains("layer")) {
            auto s = ctx.Push("layer");
            obj->SetLayer(ReadLayer(j["layer"], ctx));
        }
        if (bool active = true; read("active", active)) obj->SetActive(active);
        Transform& t = obj->GetTransform();
        if (Vector3 p; read("position", p)) t.SetLocalPosition(p);
        if (Quaternion q; read("rotation", q)) t.SetLocalRotation(q);
        if (Vector3 v; read("scale", v)) t.SetLocalScale(v);
        if (j.contains("components")) {
            auto s = ctx.Push("components");
            const Json& list = j["components"];
            if (!list.is_array()) ctx.Fail("expected a list of components");
            for (size_t i = 0; i < list.size(); ++i) {
                auto si = ctx.Push(i);
                AddComponent(*obj, list[i]);
            }
        }
        if (j.contains("children")) {
            auto s = ctx.Push("children");
            const Json& list = j["children"];
            if (!list.is_array()) ctx.Fail("expected a list of objects");
            for (size_t i = 0; i < list.size(); ++i) {
                auto si = ctx.Push(i);
                Object(list[i], scene, &t, depth + 1);
            }
        }
        return obj;
    }

    // Checks the whole shape of the entry and its type before adding anything, then applies
    // enabled, then the fields.
    void AddComponent(SceneObject& obj, const Json& j) {
        if (!j.is_object()) ctx.Fail("expected a component: {\"type\": ..., \"fields\": {...}}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                auto s = ctx.Push(it.key());
                ctx.Fail("unknown key; a component has type, enabled, fields");
            }
        }
        if (!j.contains("type") || !j["type"].is_string()) ctx.Fail("expected the component's \"type\"");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            auto s = ctx.Push("type");
            ctx.Fail(fmt::format("expected a registered component type; '{}' is not one", typeName));
        }
        // addTo is empty for abstract component types and those without a default constructor, and
        // calling an empty std::function would throw.
        if (!type->addTo) {
            auto s = ctx.Push("type");
            ctx.Fail(fmt::format("'{}' cannot be added from data", typeName));
        }
        Component* c = type->addTo(obj);
        if (j.contains("enabled")) {
            auto s = ctx.Push("enabled");
            bool on = true;
            Codec<bool>::Read(j["enabled"], on, ctx);
            c->SetEnabled(on);
        }
        if (j.contains("fields")) {
            auto s = ctx.Push("fields");
            Resources::ReadFields(*c, *type, j["fields"], ctx);
        } else {
            // Without a "fields" object ReadFields is not called, so required fields have to be
            // checked here.
            Resources::CheckRequired(*type, nullptr, ctx);
        }
        if (type->afterLoad) {
            // Held back until RunDeferred, because at this point later components and objects have
            // not been built yet.
            ctx.Defer([c, type](LoadContext& cx) {
                try {
                    // The cast goes through Object* because the stored hook casts the void* back
                    // to Object* first. The engine:: prefix is needed since Object alone names the
                    // method of this struct.
                    type->afterLoad(static_cast<void*>(static_cast<engine::Object*>(c)));
                } catch (const DataError&) {
                    // Rethrown as it is; the handler below would otherwise wrap an error that
                    // already has its file and path.
                    throw;
                } catch (const std::exception& ex) {
                    cx.Fail(ex.what());
                }
            });
        }
    }
};

}  // namespace

Json SceneLoader::ReadJsonFile(const std::string& path) {
    // A document that was parsed ahead is moved out, which spares a copy of the whole tree.
    if (auto held = AssetPreloader::TakeJson(path)) return std::move(*held);
    return ReadJsonFromDisk(path);
}

Json SceneLoader::ReadJsonFromDisk(const std::string& path) {
    std::string text;
    // The reason is appended to "the file ", so it has to read as the rest of that sentence.
    if (std::string why; !ReadWholeFile(path, text, kAssetFileLimit, why)) throw DataError(path, "", "the file " + why);
    return ParseJson(text, path);
}

Json SceneLoader::ParseJson(std::string_view text, const std::string& file) {
    // Runs on the raw text, so a document nested too deeply is refused before a tree is built from
    // it.
    if (const size_t at = JsonNesting::TooDeepAt(text); at != std::string::npos)
        throw DataError(file, "", fmt::format("nested deeper than {} levels (at byte {})", JsonNesting::kLimit, at));
    try {
        return Json::parse(text);
    } catch (const Json::exception& ex) {
        // Syntax errors, and numbers too large for any type (1e999).
        throw DataError(file, "", fmt::format("not valid JSON ({})", ex.what()));
    }
}

void SceneLoader::LoadSceneFile(const std::string& file, const Json& doc, Scene& scene) {
    LoadContext ctx(file);
    if (!doc.is_object()) ctx.Fail("expected a scene: {\"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "settings" is accepted here but not read by this function. Both keys are optional, and a
        // document without "objects" adds nothing.
        if (it.key() != "objects" && it.key() != "settings") {
            auto s = ctx.Push(it.key());
            ctx.Fail("unknown key; a scene has objects and settings");
        }
    }
    Builder b{ctx, Engine::Current()};
    if (doc.contains("objects")) {
        auto s = ctx.Push("objects");
        const Json& list = doc["objects"];
        if (!list.is_array()) ctx.Fail("expected a list of objects");
        for (size_t i = 0; i < list.size(); ++i) {
            auto si = ctx.Push(i);
            b.Object(list[i], &scene, nullptr);
        }
    }
    // Runs once after the last root object, so an after-load hook in the first object can already
    // rely on the last one.
    ctx.RunDeferred();
}

// Returns the root of the new tree. A caller that wants world placement passes a null parent and
// does the parenting in beforeHooks, as Template::Instantiate does with a position.
SceneObject* SceneLoader::LoadTree(const std::string& file, const Json& root, Scene* scene, Transform* parent,
                                   bool runHooks, const std::function<void(SceneObject&)>& beforeHooks) {
    Engine& engine = Engine::Current();
    LoadContext ctx(file);
    Builder b{ctx, engine};
    // Opened before the first object is created, so that AbortBatch covers the entire tree.
    engine.BeginBatch();
    SceneObject* obj = nullptr;
    try {
        auto s = ctx.Push("root");
        obj = b.Object(root, scene, parent);
        ctx.RunDeferred();
        // Inside the try, so an exception thrown while placing the tree also aborts the batch.
        if (beforeHooks) beforeHooks(*obj);
    } catch (...) {
        engine.AbortBatch();
        throw;
    }
    // Each successful load closes the batch exactly once. It happens outside the try, so
    // AbortBatch is not called for an exception thrown while closing.
    if (runHooks) engine.CommitBatch();
    else engine.EndBatchDormant();
    return obj;
}

}  // namespace engine
