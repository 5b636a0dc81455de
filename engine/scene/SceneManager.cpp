/*
 * Turns scene names, paths and build indices into load requests and carries them out later.
 * LoadScene only records a request in pendingIndex_ or pendingPath_; ProcessPending takes it and
 * hands it to LoadNow, which replaces what is in open_. Old scenes are unloaded only once the new
 * one has been built, so a file that fails to load leaves them open.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Engine.h"

namespace engine {

void SceneManager::LoadBuildList(std::string_view path) { buildList_ = ReadBuildList(path); }

std::vector<std::string> SceneManager::ReadBuildList(std::string_view path) {
    const std::string file = (Resources::Root() / std::string(path)).string();
    const Json doc = SceneLoader::ReadJsonFile(file);
    LoadContext ctx(file);
    if (!doc.is_array()) ctx.Fail("expected a list of scene paths");
    std::vector<std::string> list;
    for (size_t i = 0; i < doc.size(); ++i) {
        auto scope = ctx.Push(i);
        if (!doc[i].is_string()) ctx.Fail("expected a scene path");
        list.push_back(doc[i].get<std::string>());
    }
    return list;
}

// "scenes/Game.scene.json" gives "Game". The longer ending is tried first, as ".json" alone would
// leave "Game.scene".
std::string SceneManager::NameOf(std::string_view path) {
    std::string name(path);
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    for (std::string_view ext : {".scene.json", ".json"}) {
        if (name.size() > ext.size() && name.ends_with(ext)) {
            name.resize(name.size() - ext.size());
            break;
        }
    }
    return name;
}

int SceneManager::BuildIndexOf(std::string_view nameOrPath) const { return IndexIn(buildList_, nameOrPath); }

// The first match wins: when two entries share a file name, the bare name finds the earlier one
// and the later needs its full path.
int SceneManager::IndexIn(const std::vector<std::string>& buildList, std::string_view nameOrPath) {
    for (size_t i = 0; i < buildList.size(); ++i) {
        if (buildList[i] == nameOrPath || NameOf(buildList[i]) == nameOrPath) return static_cast<int>(i);
    }
    return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error(fmt::format("Cannot load scene {}: the build list has {} scenes.", buildIndex, buildList_.size()));
        return false;
    }
    // At most one request waits: a newer one replaces it, while a rejected one leaves it as it
    // was. An index goes with an empty path, and a path with index -1.
    pendingIndex_ = buildIndex;
    pendingPath_.clear();
    return true;
}

bool SceneManager::Knows(const std::vector<std::string>& buildList, std::string_view nameOrPath) {
    return IndexIn(buildList, nameOrPath) >= 0 || !UnlistedPath(nameOrPath).empty();
}

std::string SceneManager::UnlistedPath(std::string_view nameOrPath) {
    // A scene outside the build list (a demo, a test scene) by its path or
    // by name under scenes/; it has no build index.
    namespace fs = std::filesystem;
    // With an error code the file test does not throw; a failed lookup counts as no file.
    std::error_code ec;
    for (const std::string& candidate :
         {std::string(nameOrPath), "scenes/" + std::string(nameOrPath) + ".scene.json"}) {
        // Joining an absolute path to the root would drop the root. Two dots anywhere rule a
        // candidate out, even inside a name such as "a..b".
        if (candidate.find("..") != std::string::npos || fs::path(candidate).is_absolute()) continue;
        if (fs::is_regular_file(Resources::Root() / candidate, ec)) return candidate;
    }
    return {};
}

bool SceneManager::LoadScene(std::string_view nameOrPath) {
    const int index = BuildIndexOf(nameOrPath);
    if (index >= 0) return LoadScene(index);
    if (std::string path = UnlistedPath(nameOrPath); !path.empty()) {
        pendingIndex_ = -1;
        pendingPath_ = std::move(path);
        return true;
    }
    Log::Error(fmt::format("Cannot load scene '{}': it is not in the build list.", nameOrPath));
    return false;
}

bool SceneManager::ProcessPending() {
    if (!HasPendingLoad()) return false;
    // Copied and cleared before loading, so a failed load is not retried and a request made by an
    // event handler stays for the next call.
    const int index = pendingIndex_;
    const std::string path = index >= 0 ? buildList_[static_cast<size_t>(index)] : pendingPath_;
    pendingIndex_ = -1;
    pendingPath_.clear();
    try {
        LoadNow(path, index);
    } catch (const std::exception& ex) {
        Log::Error(fmt::format("Scene load failed, the open scene stays: {}", ex.what()));
        sceneLoadFailed.Invoke(std::string(ex.what()));
        return false;
    }
    return true;
}

Scene& SceneManager::LoadNow(const std::string& path, int buildIndex) {
    const std::string file = (Resources::Root() / path).string();
    const Json doc = SceneLoader::ReadJsonFile(file);
    auto next = std::make_unique<Scene>();
    next->name = NameOf(path);
    next->path = path;
    next->buildIndex = buildIndex;
    next->id = nextId_++;
    if (doc.is_object() && doc.contains("settings")) next->settings = doc["settings"];

    // Build the new objects first (dormant), so a broken file changes nothing.
    engine_.BeginBatch();
    try {
        SceneLoader::LoadSceneFile(file, doc, *next);
    } catch (...) {
        engine_.AbortBatch();
        throw;
    }
    // The old scene is freed before the event fires, so handlers get this copy, without roots or
    // settings. If nothing was open its id stays 0 and IsValid() is false.
    Scene previous;
    if (Scene* old = ActiveScene()) {
        previous.name = old->name;
        previous.path = old->path;
        previous.buildIndex = old->buildIndex;
        previous.id = old->id;
    }
    // Unload in reverse; objects marked to survive are not in these scenes.
    while (!open_.empty()) {
        engine_.UnloadScene(*open_.back());
        open_.pop_back();
    }
    // Added only after the loop above, which would otherwise unload the new scene too.
    open_.push_back(std::move(next));
    Scene& scene = *open_.back();
    engine_.CommitBatch();
    activeSceneChanged.Invoke(previous, scene);
    sceneLoaded.Invoke(scene);
    return scene;
}

// Opens beside the scenes already there: nothing is unloaded and no event fires.
Scene& SceneManager::CreateEmpty(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    scene->id = nextId_++;
    open_.push_back(std::move(scene));
    return *open_.back();
}

void SceneManager::UnloadAll() {
    while (!open_.empty()) {
        engine_.UnloadScene(*open_.back());
        open_.pop_back();
    }
}

}  // namespace engine
