#pragma once
// Loading scene-object trees from JSON, in two phases: create every object
// of the file, set all fields, resolve references, and only then run the
// OnCreated and OnEnabled hooks, in file order. A failure before the hooks
// leaves nothing behind.
//
// An object in data:
//   { "name": "Ball", "id": "ball", "tag": "Player", "layer": "Player",
//     "active": true, "position": [0, 0.5, 0.5], "rotation": [0, 0, 0],
//     "scale": [1, 1, 1],
//     "components": [ { "type": "Player", "fields": { "playerWidth": 0.5 } } ],
//     "children": [ ... ] }
// References in fields name an object's "id" (its name when it has no id).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadContext.h"
#include "engine/data/TypeInfo.h"

namespace engine {

class SceneObject;
class Transform;
struct Scene;

class SceneLoader {
public:
    // Deeper trees are refused: no scene of ours comes near, and the engine
    // walks trees by recursion.
    static constexpr int kMaxTreeDepth = 100;

    // Reads a JSON file; errors name the file. The start-up's loader thread
    // may hold it already parsed (AssetPreloader).
    static Json ReadJsonFile(const std::string& path);
    // The same, always from the disk.
    static Json ReadJsonFromDisk(const std::string& path);
    // The same for text already read; errors name `file`.
    static Json ParseJson(std::string_view text, const std::string& file);

    // The objects of a scene file into `scene`. Throws DataError.
    static void LoadSceneFile(const std::string& file, const Json& doc, Scene& scene);

    // One object tree (a template's root) under `parent`. With hooks off, the
    // tree stays dormant (a template's prototype). Throws DataError.
    // `beforeHooks` places the new tree before its hooks run.
    static SceneObject* LoadTree(const std::string& file, const Json& root, Scene* scene, Transform* parent,
                                 bool runHooks, const std::function<void(SceneObject&)>& beforeHooks = {});
};

}  // namespace engine
