#include "engine/physics/BulletHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/HeapCounter.h"

namespace engine {

namespace {

// Blocks up to kLargest bytes come in steps of kGrain and are kept when
// freed; bigger ones (Bullet's up-front pools) go straight back to the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;
// Past this many spare blocks of one size the rest go back to the heap: a
// scene with thousands of colliders torn down does not keep them all.
constexpr std::size_t kMaxSpare = 4096;

// Sits right before every block Bullet gets.
struct alignas(16) Header {
    void* base;           // what the heap gave
    std::uint32_t size;   // the size class, or kUnpooled
    std::uint32_t check;  // tells a block of ours from a stray pointer
};
static_assert(sizeof(Header) == kGrain);
constexpr std::uint32_t kCheck = 0x0C7A5011u;

struct Spare {
    Spare* next;
};

struct Lists {
    std::mutex lock;
    Spare* head[kClasses] = {};
    std::size_t count[kClasses] = {};
};

Lists& Pool() {
    static Lists* lists = new Lists;  // never freed: Bullet may free after exit
    return *lists;
}

std::atomic<long long> g_heapBlocks{0};
std::atomic<long long> g_live{0};

void* FromHeap(std::size_t bytes, std::size_t alignment) {
    g_heapBlocks.fetch_add(1, std::memory_order_relaxed);
    HeapCounter::Add();
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
}

}  // namespace

void* BulletHeap::Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : kGrain;
    void* payload = nullptr;
    if (align <= kGrain && size <= kLargest) {
        const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
        Lists& pool = Pool();
        {
            std::lock_guard<std::mutex> hold(pool.lock);
            if (Spare* s = pool.head[cls]) {
                pool.head[cls] = s->next;
                --pool.count[cls];
                payload = s;
            }
        }
        if (!payload) {
            auto* base = static_cast<char*>(FromHeap(kGrain + (cls + 1) * kGrain, kGrain));
            if (!base) return nullptr;
            payload = base + kGrain;
            auto* h = reinterpret_cast<Header*>(base);
            h->base = base;
            h->size = static_cast<std::uint32_t>(cls);
            h->check = kCheck;
        }
    } else {
        // Room for the header in front and for moving the block to its alignment.
        const std::size_t a = align < kGrain ? kGrain : align;
        auto* base = static_cast<char*>(FromHeap(size + a + kGrain, kGrain));
        if (!base) return nullptr;
        const auto at = (reinterpret_cast<std::uintptr_t>(base) + kGrain + a - 1) / a * a;
        payload = reinterpret_cast<void*>(at);
        auto* h = static_cast<Header*>(payload) - 1;
        h->base = base;
        h->size = kUnpooled;
        h->check = kCheck;
    }
    g_live.fetch_add(1, std::memory_order_relaxed);
    return payload;
}

void BulletHeap::Free(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->check != kCheck) std::abort();  // not ours: freeing it would corrupt the heap
    g_live.fetch_sub(1, std::memory_order_relaxed);
    if (h->size != kUnpooled) {
        Lists& pool = Pool();
        std::lock_guard<std::mutex> hold(pool.lock);
        if (pool.count[h->size] < kMaxSpare) {
            auto* s = static_cast<Spare*>(block);
            s->next = pool.head[h->size];
            pool.head[h->size] = s;
            ++pool.count[h->size];
            return;
        }
    }
    h->check = 0;
    std::free(h->base);
}

void BulletHeap::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        btAlignedAllocSetCustomAligned([](std::size_t size, int alignment) { return Allocate(size, alignment); },
                                       [](void* block) { Free(block); });
    });
}

long long BulletHeap::HeapBlocks() {
    return g_heapBlocks.load(std::memory_order_relaxed);
}
long long BulletHeap::LiveBlocks() {
    return g_live.load(std::memory_order_relaxed);
}

}  // namespace engine
