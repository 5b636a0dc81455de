#pragma once
// String checks.

#include <string_view>

class StringExtensions {
public:
    // True for a missing or empty string; otherwise whether the whole text is
    // made of the letters a to z and A to Z, where one final line break may
    // follow the letters (the end of text also matches just before it).
    static bool IsConsistOfOnlyEnglishCharacters(std::string_view input);
    static bool IsConsistOfOnlyEnglishCharacters(const char* input);
};
