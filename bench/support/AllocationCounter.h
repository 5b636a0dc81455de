#pragma once
// Heap allocations of the whole process so far, counted by a replaced global
// allocator (linked into every benchmark program).

#include <benchmark/benchmark.h>

namespace bench {
long long Allocations();

// Runs step once per iteration of the benchmark and reports, under the
// counter's name, the heap allocations one step made on average.
template <class Step>
void CountAllocations(benchmark::State& state, const char* counter, Step step) {
    const long long before = Allocations();
    long long steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters[counter] = steps ? double(Allocations() - before) / double(steps) : 0.0;
}
}  // namespace bench
