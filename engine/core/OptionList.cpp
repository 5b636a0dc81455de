/*
 * Cuts an option's text at its commas and each entry at its first '='; the results are views into
 * the caller's text, nothing is copied.
 */
#include "engine/core/OptionList.h"

namespace engine {

std::string_view OptionList::Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<OptionList::Entry> OptionList::Split(std::string_view text) {
    std::vector<Entry> entries;
    if (Trim(text).empty()) return entries;
    for (size_t index = 1;; ++index) {
        const auto comma = text.find(',');
        Entry e;
        e.index = index;
        e.text = Trim(text.substr(0, comma));
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        const auto eq = e.text.find('=');
        e.bare = eq == std::string_view::npos;
        e.key = e.bare ? std::string_view() : Trim(e.text.substr(0, eq));
        e.value = e.bare ? e.text : Trim(e.text.substr(eq + 1));
        entries.push_back(e);
        // Checked after the push, so "a," yields a second, empty entry.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return entries;
}

}  // namespace engine
