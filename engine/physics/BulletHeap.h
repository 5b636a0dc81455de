#pragma once
// Bullet's own memory: its tree nodes, proxies, shapes and contact
// algorithms. They come from free lists that keep what Bullet gives back,
// so a plank made, moved or thrown away in play reuses a block an earlier
// one left instead of going to the heap. Installed by the first physics
// world, before Bullet allocates anything.

#include <cstddef>

namespace engine {

class BulletHeap {
public:
    // Idempotent; only the first call changes anything.
    static void Install();
    // Blocks taken from the heap so far (they are counted by HeapCounter
    // too); blocks reused from the free lists are not.
    static long long HeapBlocks();
    // Blocks Bullet holds now.
    static long long LiveBlocks();

    // What Install hands to Bullet; open for tests.
    static void* Allocate(std::size_t size, int alignment);
    static void Free(void* block);
};

}  // namespace engine
