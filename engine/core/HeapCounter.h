#pragma once
// Heap allocations of the whole process so far, counted by a replaced global
// operator new, plus those a library's own allocator reports with Add(). The
// counter is linked in only where it is used (the game's --stats, the
// benchmarks, the physics); it costs one relaxed atomic add.

namespace engine {

class HeapCounter {
public:
    static long long Allocations();
    // One allocation made straight from the C heap, past operator new.
    static void Add();
};

}  // namespace engine
