// The cost of the engine's frame: empty, and with 1,000 components that each
// move their transform; and heap allocations per frame in that steady state.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {

class Drifter : public engine::Component {
public:
    void OnUpdate() override {
        auto& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + engine::Vector3(0, 0, engine::Time::DeltaTime()));
    }
};

void EmptyFrame(benchmark::State& state) {
    engine::Engine eng;
    eng.RunFrame(1.0f / 120);
    for (auto _ : state) eng.RunFrame(1.0f / 120);
}
BENCHMARK(EmptyFrame);

void FrameWith1000Movers(benchmark::State& state) {
    engine::Engine eng;
    for (int i = 0; i < 1000; ++i) eng.CreateObject("drifter")->AddComponent<Drifter>();
    for (int i = 0; i < 3; ++i) eng.RunFrame(1.0f / 120);  // past OnStart
    bench::CountAllocations(state, "allocs/frame", [&] { eng.RunFrame(1.0f / 120); });
}
BENCHMARK(FrameWith1000Movers);

}  // namespace


int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
