/*
 * Tests text byte by byte for ASCII letters, whatever the locale.
 */
#include "tollwick/extensions/StringExtensions.h"

bool StringExtensions::IsConsistOfOnlyEnglishCharacters(std::string_view input) {
    if (input.empty()) return true;
    // Only one break is dropped: "ab\n" passes, while "ab\n\n" fails on the break that remains.
    if (input.back() == '\n') input.remove_suffix(1);
    if (input.empty()) return false;  // a line break alone has no letter
    for (char c : input) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) return false;
    }
    return true;
}

bool StringExtensions::IsConsistOfOnlyEnglishCharacters(const char* input) {
    // A string_view must not be built from a null pointer, so null is answered first.
    if (!input) return true;
    return IsConsistOfOnlyEnglishCharacters(std::string_view(input));
}
