/*
 * Loads assets on demand and caches them by normalised path; the cache owns them and callers get
 * raw pointers. LoadNamed turns a name into candidate paths through an index of the Resources
 * folder and passes each to LoadPath, which tries the cache, checks the path stays under the root,
 * then builds the asset from JSON or through a registered loader. LoadPath throws on failure,
 * while LoadNamed logs and returns null. All calls share one unlocked State, so they must not run
 * at the same time.
 */
#include "engine/data/Resources.h"

#include <fstream>
#include <map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The std::less<> maps can be searched with a string_view without building a string first.
struct State {
    fs::path root = "assets";
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> byPath;
    std::map<std::string, Resources::Loader, std::less<>> loaders;
    std::map<std::string, std::vector<std::string>, std::less<>> index;  // resource name -> paths
    bool indexed = false;
    std::map<std::string, fs::path, std::less<>> resolvedFolders;
};
// Built on first use, so a loader can be registered even from another file's static initialiser.
State& S() {
    static State s;
    return s;
}

std::string NameOfResource(const std::string& filename) {
    // The longer suffix must come first: "hero.template.json" gives "hero", but testing ".json"
    // first would give "hero.template".
    for (std::string_view ext : {".template.json", ".json"}) {
        if (filename.size() > ext.size() && filename.ends_with(ext)) {
            return filename.substr(0, filename.size() - ext.size());
        }
    }
    return fs::path(filename).stem().string();
}

void BuildIndex() {
    State& s = S();
    s.index.clear();
    // Set before the folder check, so a missing Resources folder leaves an empty index instead of
    // being looked for on every lookup.
    s.indexed = true;
    const fs::path dir = s.root / "Resources";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        // The walk's paths start with the root as given: no need to ask the disk.
        const std::string rel = it->path().lexically_relative(s.root).generic_string();
        // Files that share a name share an entry: "ui/hero.png" and "hero.template.json" both go
        // under "hero", in the unspecified order of the directory walk.
        s.index[NameOfResource(it->path().filename().string())].push_back(rel);
    }
}

// Gives different spellings one cache key: "a/./b/../c.json" becomes "a/c.json". This works on the
// text alone, and a leading ".." that climbs out survives for StaysInside to refuse.
std::string Normalise(std::string_view path) {
    std::string p = fs::path(std::string(path)).lexically_normal().generic_string();
    return p;
}

// Where `file` really is, links followed. Every asset load asks, so each
// folder is resolved once; a file that is a link itself is followed anew.
[[gnu::cold]] const fs::path* ResolvedFolder(const fs::path& folder) {
    State& s = S();
    auto it = s.resolvedFolders.find(folder.string());
    if (it == s.resolvedFolders.end()) {
        std::error_code ec;
        // A missing folder is not remembered, so one created later is still found.
        if (!fs::is_directory(folder, ec)) return nullptr;
        it = s.resolvedFolders.emplace(folder.string(), fs::weakly_canonical(folder)).first;
    }
    // Map nodes do not move, so the pointer survives later insertions, until SetRoot or UnloadAll
    // clears the map.
    return &it->second;
}

[[gnu::cold]] fs::path Resolved(const fs::path& file) {
    std::error_code ec;
    const fs::path* folder = ResolvedFolder(file.parent_path());
    if (!folder || fs::is_symlink(file, ec)) return fs::weakly_canonical(file);
    return *folder / file.filename();
}

}  // namespace

bool Resources::IsInside(const fs::path& root, const fs::path& file) {
    const fs::path* known = ResolvedFolder(root);
    const auto r = known ? *known : fs::weakly_canonical(root);
    const auto f = Resolved(file);
    // Compares whole path components, so "/game/assets2/a.png" is not inside "/game/assets",
    // though the text starts the same.
    auto [a, b] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return a == r.end();
}

bool Resources::StaysInside(std::string_view path) {
    // Absolute paths are refused before the join, because joining one to the root would discard
    // the root.
    return !path.starts_with("..") && !fs::path(std::string(path)).is_absolute() &&
           IsInside(S().root, S().root / std::string(path));
}

void Resources::SetRoot(fs::path assetsDir) {
    S().root = std::move(assetsDir);
    // The index and the resolved folders depend on the root and are dropped; assets already loaded
    // stay cached until UnloadAll.
    S().indexed = false;
    S().resolvedFolders.clear();
}

const fs::path& Resources::Root() { return S().root; }

// The extension includes its dot and must match in case; registering it again replaces the loader.
void Resources::RegisterLoader(std::string extension, Loader loader) {
    S().loaders[std::move(extension)] = std::move(loader);
}

void Resources::CheckRequired(const TypeInfo& type, const Json* fields, LoadContext& ctx) {
    for (const TypeInfo* t = &type; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (!f.required) continue;
            const Json* value = fields && fields->contains(f.name) ? &(*fields)[f.name] : nullptr;
            if (value && !value->is_null() && !(value->is_string() && value->get_ref<const std::string&>().empty()))
                continue;
            // An empty value has a place in the file, so its key joins the error path; a missing
            // one is reported at the enclosing object.
            if (value) {
                auto s = ctx.Push(f.name);
                ctx.Fail(fmt::format("{} needs its '{}'; it cannot be empty", type.name, f.name));
            }
            ctx.Fail(fmt::format("{} needs its '{}' field", type.name, f.name));
        }
    }
}

void Resources::ReadFields(Object& obj, const TypeInfo& type, const Json& fields, LoadContext& ctx) {
    if (!fields.is_object()) ctx.Fail("expected an object of fields");
    // Runs before any field is written; null and the empty string count as missing too.
    CheckRequired(type, &fields, ctx);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        auto s = ctx.Push(it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) ctx.Fail(fmt::format("unknown field of {}", type.name));
        // The void pointer is made from an Object*, so field readers must cast it back to Object*
        // before going to the derived type. WriteFields and the afterLoad hook follow the same
        // rule.
        f->read(static_cast<void*>(&obj), it.value(), ctx);
    }
}

Json Resources::WriteFields(const Object& obj, const TypeInfo& type, SaveContext& ctx) {
    Json out = Json::object();
    for (const FieldInfo* f : type.AllFields()) {
        Json v;
        f->write(static_cast<const void*>(&obj), v, ctx);
        out[f->name] = std::move(v);
    }
    return out;
}

Object* Resources::LoadPath(std::string_view pathIn, const TypeInfo* expected) {
    State& s = S();
    const std::string path = Normalise(pathIn);
    auto check = [&](Asset* a) -> Object* {
        if (expected && expected->isInstance && !expected->isInstance(a)) {
            throw DataError(path, "",
                            fmt::format("expected a {} asset, found {}", expected->name,
                                        a->Type() && !a->Type()->name.empty() ? a->Type()->name : "another kind"));
        }
        return a;
    };
    if (auto it = s.byPath.find(path); it != s.byPath.end()) return check(it->second.get());

    const fs::path file = s.root / path;
    if (!StaysInside(path)) throw DataError(path, "", "asset paths stay inside the assets folder");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw DataError(file.string(), "", "no such asset file");

    std::unique_ptr<Asset> asset;
    const std::string filename = file.filename().string();
    if (filename.ends_with(".json")) {
        const Json doc = SceneLoader::ReadJsonFile(file.string());
        LoadContext ctx(file.string());
        ctx.SetAllowObjectRefs(false);
        if (!doc.is_object()) {
            ctx.Fail("expected an asset: {\"type\": ..., \"fields\": {...}} or a template {\"root\": {...}}");
        }
        // A "root" key alone makes the file a template, even if it also has a "type".
        if (doc.contains("root")) {
            asset = std::make_unique<Template>(file.string(), doc["root"]);
            asset->SetType(TypeRegistry::Of<Template>());
        } else {
            if (!doc.contains("type") || !doc["type"].is_string()) ctx.Fail("expected the asset's \"type\"");
            const std::string typeName = doc["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || type->kind != TypeKind::Asset || !type->createAsset) {
                auto sc = ctx.Push("type");
                ctx.Fail(fmt::format("expected a registered asset type; '{}' is not one", typeName));
            }
            std::unique_ptr<Object> made = type->createAsset();
            // The downcast relies on the TypeKind::Asset test above.
            asset.reset(static_cast<Asset*>(made.release()));
            asset->SetType(type);
            asset->SetName(NameOfResource(filename));
            if (doc.contains("fields")) {
                auto sc = ctx.Push("fields");
                ReadFields(*asset, *type, doc["fields"], ctx);
            } else {
                CheckRequired(*type, nullptr, ctx);
            }
            // Deferred work runs after all fields are read and before afterLoad, so the hook sees
            // its results.
            ctx.RunDeferred();
            if (type->afterLoad) {
                try {
                    type->afterLoad(static_cast<void*>(static_cast<Object*>(asset.get())));
                } catch (const DataError&) {
                    // Passed on untouched to keep its own file and path; other exceptions are
                    // reported against this file.
                    throw;
                } catch (const std::exception& ex) {
                    ctx.Fail(ex.what());
                }
            }
        }
    } else {
        const std::string ext = file.extension().string();
        auto it = s.loaders.find(ext);
        if (it == s.loaders.end()) throw DataError(file.string(), "", fmt::format("no loader for '{}' files", ext));
        asset = it->second(file);
        if (!asset) throw DataError(file.string(), "", "the file could not be read");
    }
    if (asset->Name().empty()) asset->SetName(NameOfResource(filename));
    asset->SetResourcePath(path);
    Asset* raw = asset.get();
    s.byPath[path] = std::move(asset);
    if (auto* tmpl = dynamic_cast<Template*>(raw); tmpl && Engine::CurrentOrNull()) {
        // Built now, so a broken template fails where it is named (a scene's
        // field) rather than mid-game at its first clone. It is listed first
        // so a template may name itself.
        try {
            tmpl->Prototype();
        } catch (...) {
            // Destroys the template, so raw is dangling from here on and must not be used.
            s.byPath.erase(path);
            throw;
        }
    }
    // The asset is cached by now: a type mismatch throws, but a later request for the right type
    // finds it loaded.
    return check(raw);
}

Object* Resources::LoadNamed(std::string_view name, const TypeInfo* expected) {
    State& s = S();
    if (!s.indexed) BuildIndex();
    auto it = s.index.find(name);
    if (it == s.index.end()) {
        Log::Warning(fmt::format("No resource named '{}'.", name));
        return nullptr;
    }
    for (const auto& path : it->second) {
        try {
            // Loaded without an expected type, so a candidate of the wrong kind is passed over,
            // not an error; it stays cached.
            Object* o = LoadPath(path, nullptr);
            if (!expected || !expected->isInstance || expected->isInstance(o)) return o;
        } catch (const DataError& ex) {
            Log::Error(ex.what());
        }
    }
    Log::Warning(fmt::format("No resource named '{}' of type {}.", name, expected ? expected->name : "any"));
    return nullptr;
}

Template* Resources::LoadTemplate(std::string_view name) {
    return static_cast<Template*>(LoadNamed(name, TypeRegistry::Of<Template>()));
}

void Resources::Save(const Asset& asset, const fs::path& file) {
    const TypeInfo* type = asset.Type();
    if (!type || type->name.empty()) throw DataError(file.string(), "", "only registered asset types can be saved");
    // The hook runs before the fields are written and may change the asset, despite the const
    // parameter.
    if (type->beforeStore) {
        type->beforeStore(const_cast<void*>(static_cast<const void*>(static_cast<const Object*>(&asset))));
    }
    SaveContext ctx(file.string());
    Json doc = Json::object();
    doc["type"] = type->name;
    doc["fields"] = WriteFields(asset, *type, ctx);
    std::string error;
    if (!WriteFileAtomically(file, doc.dump(2) + "\n", error)) throw DataError(file.string(), "", error);
}

// Takes ownership of a non-null asset; one already stored at the path is destroyed, along with the
// validity of pointers to it.
Asset* Resources::Add(std::unique_ptr<Asset> asset, std::string path) {
    Asset* raw = asset.get();
    raw->SetResourcePath(path);
    S().byPath[Normalise(path)] = std::move(asset);
    return raw;
}

// Destroys every cached asset, so no pointer from an earlier load may be used afterwards. The root
// and the loaders stay, and the next LoadNamed rebuilds the index.
void Resources::UnloadAll() {
    S().byPath.clear();
    S().resolvedFolders.clear();
    S().indexed = false;
}

}  // namespace engine
