#pragma once
// Heap allocations of the whole process so far, counted by a replaced global
// allocator (linked into every benchmark program).

namespace bench {
long long Allocations();
}
