/*
 * Routes Bullet's allocations through one shared block pool, made on first use and kept until the
 * process ends. Install must come before Bullet's first allocation, or Bullet would hand the pool
 * blocks that it never gave out.
 */
#include "engine/physics/BulletHeap.h"

#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/BlockPool.h"

namespace engine {

namespace {

BlockPool& Pool() {
    static BlockPool* pool = new BlockPool;  // never freed: Bullet may free after exit
    return *pool;
}

}  // namespace

void* BulletHeap::Allocate(std::size_t size, int alignment) {
    // A zero or negative alignment is passed on as 0.
    return Pool().Allocate(size, alignment > 0 ? static_cast<std::size_t>(alignment) : 0);
}

void BulletHeap::Free(void* block) { Pool().Free(block); }

void BulletHeap::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        btAlignedAllocSetCustomAligned([](std::size_t size, int alignment) { return Allocate(size, alignment); },
                                       [](void* block) { Free(block); });
    });
}

long long BulletHeap::HeapBlocks() { return Pool().HeapBlocks(); }
long long BulletHeap::LiveBlocks() { return Pool().LiveBlocks(); }

}  // namespace engine
