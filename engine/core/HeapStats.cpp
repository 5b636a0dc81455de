#include "engine/core/HeapStats.h"

#include <malloc.h>

namespace engine {

size_t HeapStats::BytesInUse() {
#ifdef __EMSCRIPTEN__
    // The browser's allocator has only the older counters.
    const struct mallinfo info = mallinfo();
    return static_cast<size_t>(info.uordblks);
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace engine
