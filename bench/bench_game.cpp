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
    bench::CountAllocations(state, "allocs/frame", [&] { eng.RunFrame(1.0f / 120); });
}
BENCHMARK(EmptyFrame);

// The game scene headless, as the app runs it, with the autoplayer at the
// controls.
struct GameWorld {
    explicit GameWorld(Autoplayer::Settings play = {}) : autoplayer(eng, play) {
        engine::Prefs::Use(nullptr);
        engine::Random::InitState(7);
        RegisterSceneTypes();
        eng.Scenes().SetBuildList({"scenes/Game.scene.json"});
        eng.Scenes().LoadScene(0);
    }
    engine::Engine eng{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    engine::PhysicsSystem physics{eng};
    engine::AudioSystem audio{eng, engine::AudioSystemConfig{"", false, true, 512}};
    engine::UISystem ui{eng};
    Autoplayer autoplayer;
};

void SteadyPlay(benchmark::State& state) {
    GameWorld world;
    engine::Engine& eng = world.eng;
    // Past the prompt and ten seconds into the run.
    for (int i = 0; i < 1200 + 1200; ++i) eng.RunFrame(1.0f / 120);
    if (!GameManager::GameStarted) state.SkipWithError("the run did not start");

    const GameManager* game = GameManager::Current();
    if (!game) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    const long long allocsBefore = bench::Allocations();
    const int spawnedBefore = game->Status().numberOfCubesSpawned;
    long long frames = 0, quietFrames = 0, quietAllocs = 0;
    for (auto _ : state) {
        // Frames that make no plank are told apart: cloning one allocates.
        const long long a = bench::Allocations();
        const int spawned = game->Status().numberOfCubesSpawned;
        eng.RunFrame(1.0f / 120);
        ++frames;
        if (game->Status().numberOfCubesSpawned == spawned) {
            ++quietFrames;
            quietAllocs += bench::Allocations() - a;
        }
    }
    if (!GameManager::GameStarted) state.SkipWithError("the run ended while measuring");
    const long long allocs = bench::Allocations() - allocsBefore;
    const int planks = game->Status().numberOfCubesSpawned - spawnedBefore;
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    state.counters["allocs/quiet"] = quietFrames ? double(quietAllocs) / double(quietFrames) : 0.0;
    state.counters["allocs/plank"] = planks ? double(allocs - quietAllocs) / double(planks) : 0.0;
    state.counters["planks/frame"] = double(planks) / double(frames);
}
BENCHMARK(SteadyPlay);

// A run's end: from the miss, through the fall and the game-over panel,
// until the restart button reloads the scene. The first run's end in the
// process is left out: it meets the panel, the first fall and the store's
// new keys for the first time. The frame that loads the next scene is a
// load, not a frame of play, and is left out too.
void RunEnd(benchmark::State& state) {
    Autoplayer::Settings play;
    play.missEvery = 8;
    GameWorld world(play);
    engine::Engine& eng = world.eng;

    const auto ending = [](const GameManager* g) {
        return g && (g->Status().state == RunState::Fallen || g->Status().state == RunState::Final);
    };
    long long allocs = 0, frames = 0, ends = 0, seen = 0;
    for (auto _ : state) {
        // One run's end per iteration, played from wherever the last one left.
        const long long endsBefore = ends;
        for (int guard = 0; guard < 20000 && ends == endsBefore; ++guard) {
            const GameManager* before = GameManager::Current();
            const bool wasEnding = ending(before);
            const long long a = bench::Allocations();
            eng.RunFrame(1.0f / 120);
            const GameManager* after = GameManager::Current();
            if (after != before) {  // the reload
                if (wasEnding && ++seen > 1) ++ends;
                continue;
            }
            if ((wasEnding || ending(after)) && seen > 0) {
                allocs += bench::Allocations() - a;
                ++frames;
            }
        }
        if (ends == endsBefore) {
            state.SkipWithError("no run ended");
            break;
        }
    }
    state.counters["allocs/end"] = ends ? double(allocs) / double(ends) : 0.0;
    state.counters["frames/end"] = ends ? double(frames) / double(ends) : 0.0;
}
BENCHMARK(RunEnd)->Iterations(3);

}  // namespace


int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
