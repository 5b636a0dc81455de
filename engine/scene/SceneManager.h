#pragma once
// Scenes from assets/scenes/, listed in one build list. A load replaces the
// open scenes at the start of the next frame (step 3); objects marked to
// survive scene changes stay.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

class Engine;

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Paths under the assets folder, in build order.
    void SetBuildList(std::vector<std::string> paths) { buildList_ = std::move(paths); }
    // Reads the build list file ("scenes/build.json": a list of paths).
    void LoadBuildList(std::string_view path = "scenes/build.json");
    // The same list without an engine; throws on a broken file as the load does.
    static std::vector<std::string> ReadBuildList(std::string_view path = "scenes/build.json");
    const std::vector<std::string>& BuildList() const { return buildList_; }
    // The build index of a scene given by name or path; -1 when not listed.
    int BuildIndexOf(std::string_view nameOrPath) const;
    static std::string NameOf(std::string_view path);
    // Whether LoadScene would take this name or path with this build list
    // (asked before any engine runs; logs nothing).
    static bool Knows(const std::vector<std::string>& buildList, std::string_view nameOrPath);

    // Asks for a load at the start of the next frame. False (with a log
    // line) when no such scene is in the build list.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view nameOrPath);
    bool HasPendingLoad() const { return pendingIndex_ >= 0 || !pendingPath_.empty(); }

    Scene* ActiveScene() const { return open_.empty() ? nullptr : open_.back().get(); }
    int ActiveBuildIndex() const { return ActiveScene() ? ActiveScene()->buildIndex : -1; }
    std::string ActivePath() const { return ActiveScene() ? ActiveScene()->path : std::string(); }
    const std::vector<std::unique_ptr<Scene>>& OpenScenes() const { return open_; }

    // Raised with (previous, next) when the active scene changes, then the
    // loaded notification, both before the new scene's OnStart hooks.
    Event<const Scene&, const Scene&> activeSceneChanged;
    Event<const Scene&> sceneLoaded;
    // Raised with the error when a pending load fails (the open scenes stay).
    Event<const std::string&> sceneLoadFailed;

    // Step 3: carries out a pending load. Returns whether one ran.
    bool ProcessPending();
    // Loads at once (start-up and tests). Throws DataError on a broken file,
    // leaving the open scenes as they were.
    Scene& LoadNow(const std::string& path, int buildIndex);
    // An empty scene to put objects in (tests, tools).
    Scene& CreateEmpty(std::string name);

    void UnloadAll();

private:
    // The path of a scene outside the build list, when there is such a file.
    static std::string UnlistedPath(std::string_view nameOrPath);
    static int IndexIn(const std::vector<std::string>& buildList, std::string_view nameOrPath);

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> open_;
    int pendingIndex_ = -1;
    std::string pendingPath_;
    unsigned nextId_ = 1;
};

}  // namespace engine
