#pragma once
// Integer lists, string lists and booleans kept in the preference store. None
// of these saves the store: a caller that needs the value on disk at once
// saves it itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tollwick {

class PrefsExtension {
public:
    // Five characters that together are one separator: lists are split on the
    // whole sequence, never on its single characters.
    static constexpr std::string_view separator = ",;/?:";

    static void SetIntArray(std::string_view key, const std::vector<int32_t>& list);
    // Pieces that are no 32-bit decimal integer are skipped without a word.
    static std::vector<int32_t> GetIntArray(std::string_view key);
    static void SetStringArray(std::string_view key, const std::vector<std::string>& list);
    // An absent key or an empty text gives an empty list; otherwise every
    // piece, empty ones included.
    static std::vector<std::string> GetStringArray(std::string_view key);
    static void SetBool(std::string_view key, bool b);
    // True only for a stored 1; defaultValue when the key is absent.
    static bool GetBool(std::string_view key, bool defaultValue);
};

}  // namespace Tollwick
