#pragma once
// Free lists of small blocks: what is given back is kept and handed out
// again, so things made and thrown away in play (Bullet's tree nodes, a
// label's routine) reuse a block an earlier one left instead of going to the
// heap. Blocks up to 1 KB come in 16-byte steps; bigger ones go to and from
// the heap. Any thread. Every block taken from the heap is counted by
// HeapCounter.

#include <atomic>
#include <cstddef>
#include <mutex>

namespace engine {

class BlockPool {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;

    // Past `maxSpare` spare blocks of one size the rest go back to the heap:
    // a scene with thousands of colliders torn down does not keep them all.
    explicit BlockPool(std::size_t maxSpare = 4096) : maxSpare_(maxSpare) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Null when the heap has no room. An alignment of 0 means 16.
    void* Allocate(std::size_t size, std::size_t alignment = kGrain);
    // Only blocks of a pool, or null; anything else stops the program
    // rather than corrupt the heap.
    void Free(void* block);

    // Blocks taken from the heap so far; reused ones are not counted.
    long long HeapBlocks() const { return heapBlocks_.load(std::memory_order_relaxed); }
    // Blocks handed out and not given back.
    long long LiveBlocks() const { return live_.load(std::memory_order_relaxed); }

private:
    struct Spare {
        Spare* next;
    };
    static constexpr std::size_t kClasses = kLargest / kGrain;

    void* FromHeap(std::size_t bytes);

    std::size_t maxSpare_;
    std::mutex lock_;
    Spare* head_[kClasses] = {};
    std::size_t count_[kClasses] = {};
    std::atomic<long long> heapBlocks_{0};
    std::atomic<long long> live_{0};
};

}  // namespace engine
