#pragma once
// How deep JSON text nests its arrays and objects. Text that nests deeper
// than any file of ours would is refused before it is parsed: a parsed tree
// is copied, compared and freed by recursion, and a hostile file could
// exhaust the stack that way.

#include <cstddef>
#include <string_view>

namespace engine {

class JsonNesting {
public:
    static constexpr int kLimit = 256;

    // The byte offset where the text first opens more than `limit` arrays
    // and objects at once, or npos. Brackets inside strings do not count.
    static size_t TooDeepAt(std::string_view text, int limit = kLimit);
};

}  // namespace engine
