#pragma once
// A command-line value of comma-separated entries, each `key=value` or bare:
// "fill=0.8, latency=200" or "allow,latency=500". Blanks (spaces, tabs)
// around every part are dropped. The splitting never fails: an empty entry,
// key or value is handed over as it is, so each option words its own error.

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class OptionList {
public:
    struct Entry {
        size_t index = 0;        // from 1, as a player counts them
        std::string_view text;   // the whole entry
        std::string_view key;    // empty for a bare entry
        std::string_view value;  // after '=', or the whole of a bare entry
        bool bare = false;       // no '='
    };

    // The entries of `text`, which must outlive them. Blank text has none.
    static std::vector<Entry> Split(std::string_view text);
    static std::string_view Trim(std::string_view text);
};

}  // namespace engine
