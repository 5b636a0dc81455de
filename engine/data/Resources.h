#pragma once
// Assets by resource name (files under assets/Resources/) or by path under
// the assets folder. Each file is loaded once and kept.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Asset.h"
#include "engine/data/TypeInfo.h"

namespace engine {

class Template;

class Resources {
public:
    static void SetRoot(std::filesystem::path assetsDir);
    static const std::filesystem::path& Root();

    // By resource name, e.g. Load<AdmobAdSettings>("AdmobAdSettings").
    // Returns nullptr (with a log line) when there is no such asset of that type.
    template <class T>
    static T* Load(std::string_view name) {
        return static_cast<T*>(LoadNamed(name, TypeInfoOf<T>()));
    }
    static Object* LoadNamed(std::string_view name, const TypeInfo* expected);
    static Template* LoadTemplate(std::string_view name);

    // By path under the assets folder ("templates/Cube.template.json").
    // Throws DataError when the file is missing, broken or of another type.
    static Object* LoadPath(std::string_view path, const TypeInfo* expected);

    // Whether `file`, links followed, lies inside `folder`: no data and no
    // link reaches outside the assets.
    static bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& file);
    // Whether a path under the assets folder (normalised) stays inside it.
    static bool StaysInside(std::string_view path);

    // Loaders for files that are not JSON (".png", ".wav"), by extension.
    using Loader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file)>;
    static void RegisterLoader(std::string extension, Loader loader);

    // Writes a settings asset back as JSON, calling its storage hooks.
    static void Save(const Asset& asset, const std::filesystem::path& file);
    // Reads a settings asset from a JSON value (the "fields" object).
    static void ReadFields(Object& obj, const TypeInfo& type, const Json& fields, LoadContext& ctx);
    // Fails when a field the type requires has no value; fields may be null
    // (the object has no "fields").
    static void CheckRequired(const TypeInfo& type, const Json* fields, LoadContext& ctx);
    static Json WriteFields(const Object& obj, const TypeInfo& type, SaveContext& ctx);

    // Adds an asset made in code under a path, so references can find it.
    static Asset* Add(std::unique_ptr<Asset> asset, std::string path);
    static void UnloadAll();
};

}  // namespace engine

#include "engine/data/TypeRegistry.h"
