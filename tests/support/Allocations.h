#pragma once
// Whether this build counts heap allocations: sanitizer builds bring their
// own allocator, and nothing is counted there.

#include "engine/core/HeapCounter.h"

namespace test_support {

inline bool CountsAllocations() {
    const long long probe = engine::HeapCounter::Allocations();
    static int* volatile sink;  // an allocation the compiler may not leave out
    sink = new int(1);
    delete sink;
    return engine::HeapCounter::Allocations() != probe;
}

}  // namespace test_support
