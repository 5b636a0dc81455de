// The cost of one frame of steady play in the game scene (headless, the
// autoplayer at the controls) beside the empty engine frame, and the heap
// allocations per frame in that steady state.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/run/Autoplayer.h"
#include "game/run/GameManager.h"
#include "game/run/RegisterSceneTypes.h"

namespace {

void EmptyFrame(benchmark::State& state) {
    engine::Engine eng;
    eng.RunFrame(1.0f / 120);
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        eng.RunFrame(1.0f / 120);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(EmptyFrame);

void SteadyPlay(benchmark::State& state) {
    engine::Prefs::Use(nullptr);
    engine::Random::InitState(7);
    engine::Engine eng(engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR});
    RegisterSceneTypes();
    engine::PhysicsSystem physics(eng);
    engine::AudioSystem audio(eng, engine::AudioSystemConfig{"", false, true, 512});
    engine::UISystem ui;
    eng.AddSystem(&ui);
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    eng.Scenes().SetBuildList({"scenes/Game.scene.json"});
    eng.Scenes().LoadScene(0);
    // Past the prompt and ten seconds into the run.
    for (int i = 0; i < 1200 + 1200; ++i) eng.RunFrame(1.0f / 120);
    if (!GameManager::GameStarted) state.SkipWithError("the run did not start");

    GameManager* game = engine::FindFirst<GameManager>();
    if (!game) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    const long long allocsBefore = bench::Allocations();
    const int spawnedBefore = game->numberOfCubesSpawned;
    long long frames = 0, quietFrames = 0, quietAllocs = 0;
    for (auto _ : state) {
        // Frames that make no plank are told apart: cloning one allocates.
        const long long a = bench::Allocations();
        const int spawned = game->numberOfCubesSpawned;
        eng.RunFrame(1.0f / 120);
        ++frames;
        if (game->numberOfCubesSpawned == spawned) {
            ++quietFrames;
            quietAllocs += bench::Allocations() - a;
        }
    }
    if (!GameManager::GameStarted) state.SkipWithError("the run ended while measuring");
    const long long allocs = bench::Allocations() - allocsBefore;
    const int planks = game->numberOfCubesSpawned - spawnedBefore;
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    state.counters["allocs/quiet"] = quietFrames ? double(quietAllocs) / double(quietFrames) : 0.0;
    state.counters["allocs/plank"] = planks ? double(allocs - quietAllocs) / double(planks) : 0.0;
    state.counters["planks/frame"] = double(planks) / double(frames);
    eng.RemoveSystem(&autoplayer);
    eng.RemoveSystem(&ui);
}
BENCHMARK(SteadyPlay);

}  // namespace


int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
