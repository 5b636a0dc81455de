#pragma once
// What the process holds on the heap, for soak runs that watch for growth.
// One call into the allocator: cheap enough to ask every few thousand
// frames, not every frame.

#include <cstddef>

namespace engine {

class HeapStats {
public:
    // Bytes handed out by malloc and not yet freed (0 where the allocator
    // cannot say, e.g. under a sanitizer).
    static size_t BytesInUse();
};

}  // namespace engine
