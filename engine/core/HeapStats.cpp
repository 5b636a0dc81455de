#include "engine/core/HeapStats.h"

#include <malloc.h>

namespace engine {

size_t HeapStats::BytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace engine
