/*
 * At the end of a frame, samples the engine's counters and prints them if the frame number is a
 * multiple of the interval.
 */
#include "app/CounterReport.h"

#include <cstdio>

#include "engine/core/HeapStats.h"

void CounterReport::OnEndOfFrame() {
    engine::Engine& e = engine::Engine::Current();
    // An interval of zero or less prints nothing, and testing it first keeps the modulo from
    // dividing by zero.
    if (every_ <= 0 || e.FrameCount() % every_ != 0) return;
    std::printf("{\"frame\":%lld,\"liveObjects\":%zu,\"sceneObjects\":%zu,\"routines\":%zu,\"heapBytes\":%zu}\n",
                e.FrameCount(), engine::ObjectTable::LiveCount(), e.ObjectCount(), e.GetScheduler().RoutineCount(),
                engine::HeapStats::BytesInUse());
    std::fflush(stdout);
}
