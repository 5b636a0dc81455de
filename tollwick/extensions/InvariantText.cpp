/*
 * Cuts and trims text without copying characters: the results are views, so the caller's text must
 * outlive them.
 */
#include "tollwick/extensions/InvariantText.h"

namespace Tollwick {

std::vector<std::string_view> InvariantText::Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // An empty separator is found at start itself and would never move start forward, so the loop
    // below would not end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest may be empty: "a," gives "a" and "".
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string_view InvariantText::Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace Tollwick
