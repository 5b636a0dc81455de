#include "engine/core/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

long long engine::HeapCounter::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
void engine::HeapCounter::Add() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

// Sanitizers bring their own allocator, whose operator new the rest of the
// family must match: under them nothing is replaced and nothing counted.
// GCC names them with macros, clang as features.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OCTAROLL_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OCTAROLL_SANITIZED_HEAP 1
#endif
#endif
#ifndef OCTAROLL_SANITIZED_HEAP
// GCC's heuristics flag a replaced allocator pair as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
