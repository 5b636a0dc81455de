// The cost of one rendered frame of the demo scene against a frame that only
// clears the screen, in the phone-sized default window (540x960, 4x MSAA).
// On Mesa's software renderer the GPU's work is CPU work too, spread over its
// own threads: "process CPU" counts every thread, and each frame ends with
// glFinish so that the drawing is inside the measured frame. Also reported:
// draw calls and heap allocations per frame in steady play.
//
//   bench_render                                  (SDL's offscreen driver)
//   xvfb-run -a env SDL_VIDEODRIVER=x11 bench_render

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace {

// A window, an engine on it and the scene renderer, for one benchmark run.
struct Rig {
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::UISystem> ui;

    bool Open(benchmark::State& state) {
        std::string error;
        platform = engine::SdlPlatform::Create({}, error);
        if (!platform) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return false;
        }
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{platform.get(), OCTAROLL_ASSETS_DIR});
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();  // the demo scene holds a canvas
        render = std::make_unique<engine::RenderSystem>(*eng);
        ui = std::make_unique<engine::UISystem>(*eng);
        return true;
    }
    ~Rig() {
        ui.reset();
        render.reset();
        eng.reset();
    }
    void Frame() {
        eng->RunFrame(1.0f / 60);
        glFinish();
    }
    void Measure(benchmark::State& state) {
        for (int i = 0; i < 10; ++i) Frame();  // past OnStart and the first uploads
        const long long before = bench::Allocations();
        long long frames = 0;
        for (auto _ : state) {
            Frame();
            ++frames;
        }
        state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(frames);
        state.counters["draw calls"] = engine::RenderStats::DrawCalls();
    }
};

// The floor: a camera that clears to the fog colour and nothing to draw.
void ClearOnlyFrame(benchmark::State& state) {
    Rig rig;
    if (!rig.Open(state)) return;
    engine::SceneObject* cam = rig.eng->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::RenderSettings::SetFog(true);
    rig.Measure(state);
}
BENCHMARK(ClearOnlyFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void DemoSceneFrame(benchmark::State& state) {
    Rig rig;
    if (!rig.Open(state)) return;
    rig.eng->Scenes().LoadNow("scenes/Demo.scene.json", -1);
    rig.Measure(state);
}
BENCHMARK(DemoSceneFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace


int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    // No display needed; an explicit choice (x11 under Xvfb) wins.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
