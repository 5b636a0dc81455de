/*
 * Hands out memory with a 16-byte header right before each block, so Free can tell from the
 * pointer alone where the block belongs. Small requests of ordinary alignment use 64 size classes,
 * each with a list of spare blocks, all under one lock. Larger or more strictly aligned requests
 * go straight to the heap. The counters are atomics kept outside the lock.
 */
#include "engine/core/BlockPool.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/HeapCounter.h"

namespace engine {

namespace {

constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;

// Sits right before every block handed out.
struct alignas(16) Header {
    void* base;           // what the heap gave
    std::uint32_t size;   // the size class, or kUnpooled
    std::uint32_t check;  // tells a block of ours from a stray pointer
};
static_assert(sizeof(Header) == BlockPool::kGrain);
constexpr std::uint32_t kCheck = 0x0C7A5011u;

}  // namespace

void* BlockPool::FromHeap(std::size_t bytes) {
    heapBlocks_.fetch_add(1, std::memory_order_relaxed);
    HeapCounter::Add();
    // aligned_alloc wants a multiple of the alignment: 100 bytes become 112.
    const std::size_t rounded = (bytes + kGrain - 1) / kGrain * kGrain;
    return std::aligned_alloc(kGrain, rounded);
}

void* BlockPool::Allocate(std::size_t size, std::size_t alignment) {
    const std::size_t align = alignment > 0 ? alignment : kGrain;
    void* payload = nullptr;
    if (align <= kGrain && size <= kLargest) {
        // Class 0 serves 0 to 16 bytes and class 63 serves 1009 to 1024.
        const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The link sits in the spare block's own first bytes. The header in front keeps its
            // values, so a reused block needs no new one.
            if (Spare* s = head_[cls]) {
                head_[cls] = s->next;
                --count_[cls];
                payload = s;
            }
        }
        if (!payload) {
            // Sized for the whole class, not the request, so the block fits any later request of
            // that class.
            auto* base = static_cast<char*>(FromHeap(kGrain + (cls + 1) * kGrain));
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
        auto* base = static_cast<char*>(FromHeap(size + a + kGrain));
        if (!base) return nullptr;
        // Rounds up past the header. With a base of 1040 and an alignment of 64 the block starts
        // at 1088 and its header at 1072, which is why the base has to be stored for Free.
        const auto at = (reinterpret_cast<std::uintptr_t>(base) + kGrain + a - 1) / a * a;
        payload = reinterpret_cast<void*>(at);
        auto* h = static_cast<Header*>(payload) - 1;
        h->base = base;
        h->size = kUnpooled;
        h->check = kCheck;
    }
    live_.fetch_add(1, std::memory_order_relaxed);
    return payload;
}

void BlockPool::Free(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->check != kCheck) std::abort();  // not ours: freeing it would corrupt the heap
    live_.fetch_sub(1, std::memory_order_relaxed);
    if (h->size != kUnpooled) {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_[h->size] < maxSpare_) {
            auto* s = static_cast<Spare*>(block);
            s->next = head_[h->size];
            head_[h->size] = s;
            ++count_[h->size];
            return;
        }
    }
    h->check = 0;
    std::free(h->base);
}

}  // namespace engine
