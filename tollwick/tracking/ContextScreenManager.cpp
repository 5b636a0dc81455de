/*
 * Goes straight on to the next scene: OnStart logs the skipped check and starts the routine that
 * loads scenePath.
 */
#include "tollwick/tracking/ContextScreenManager.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace Tollwick::AppTrackingTransparency {

void ContextScreenManager::OnStart() {
    // Off iOS this says nothing a player needs: a debug line, shown by --verbose.
    engine::Log::Debug("App tracking transparency status check skipped because the platform is not iOS.");
    StartRoutine(LoadScene());
}

// The co_await makes this a coroutine, which StartRoutine needs; the load is requested before the
// wait, so the extra frame does not delay the request.
engine::Routine ContextScreenManager::LoadScene() {
    engine::Engine::Current().Scenes().LoadScene(scenePath);
    co_await engine::NextFrame{};
}

void ContextScreenManager::Register() {
    engine::TypeRegistry::Register<ContextScreenManager>("ContextScreenManager")
        .Field("contextScreenPrefab", &ContextScreenManager::contextScreenPrefab)
        .Field("scenePath", &ContextScreenManager::scenePath);
}

}  // namespace Tollwick::AppTrackingTransparency
