/*
 * Passes on the engine's own heap count, so benchmarks measure with it.
 */
#include "bench/support/AllocationCounter.h"

#include "engine/core/HeapCounter.h"

long long bench::Allocations() { return engine::HeapCounter::Allocations(); }
