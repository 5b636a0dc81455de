#pragma once
// Heap allocations of the whole process so far, counted by a replaced global
// operator new. The counter is linked in only where Allocations() is used
// (the game's --stats, the benchmarks); it costs one relaxed atomic add.

namespace engine {

class HeapCounter {
public:
    static long long Allocations();
};

}  // namespace engine
