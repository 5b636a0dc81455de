// Any bytes as a scene, a template or a settings asset: the loaders answer
// with a load or a DataError, and a load that fails leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/RegisterSceneTypes.h"
#include "tollwick/ads/AdmobAdManager.h"

namespace {

engine::Engine& TheEngine() {
    static std::unique_ptr<engine::Engine> e = [] {
        engine::Log::SetConsole(false);
        auto made = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR});
        RegisterSceneTypes();
        made->AddStartupHook([] { Tollwick::AdmobAdManager::AdmobAdManager::Initialize(); });
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = TheEngine();
    static engine::Scene& scene = e.Scenes().CreateEmpty("Fuzz");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Json doc = engine::SceneLoader::ParseJson(text, "fuzz.json");
        e.BeginBatch();
        try {
            if (doc.is_object() && doc.contains("root")) {
                // Inside the batch: its hooks wait for a commit that never comes.
                engine::SceneLoader::LoadTree("fuzz.template.json", doc["root"], &scene, nullptr, true);
            } else {
                engine::SceneLoader::LoadSceneFile("fuzz.scene.json", doc, scene);
            }
        } catch (...) {
            e.AbortBatch();
            throw;
        }
        e.AbortBatch();  // loaded: thrown away again, so inputs never meet
    } catch (const engine::DataError&) {}
    if (!scene.roots.empty()) __builtin_trap();  // something was left behind
    return 0;
}
