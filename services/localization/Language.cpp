/*
 * Holds the fixed list of languages and finds an entry by code, locale or name.
 */
#include "services/localization/Language.h"

#include <array>
#include <cctype>

namespace services::localization {
namespace {

// English must stay at index 0, because English() returns that entry.
constexpr std::array<Language, 8> kLanguages{{
    {"en", "English", "English"},
    {"de", "German", "Deutsch"},
    {"fr", "French", "Français"},
    {"es", "Spanish", "Español"},
    {"pt", "Portuguese", "Português"},
    {"it", "Italian", "Italiano"},
    {"ru", "Russian", "Русский"},
    {"tr", "Turkish", "Türkçe"},
}};

// The casts matter for names such as "Français": where char is signed, their non-ASCII bytes are
// negative, and tolower is undefined for those.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::span<const Language> SupportedLanguages() { return kLanguages; }

const Language& English() { return kLanguages[0]; }

std::optional<Language> FindLanguage(std::string_view text) {
    // A locale names its language before the territory, codeset or modifier.
    const std::string_view code = text.substr(0, std::min(text.find_first_of("_-.@"), text.size()));
    // The cut text is compared with codes only, the whole text with names: "de_DE.UTF-8" matches
    // through "de", "german" through its full name. Empty text matches nothing.
    for (const Language& language : kLanguages) {
        if (SameLetters(code, language.code) || SameLetters(text, language.englishName) ||
            SameLetters(text, language.nativeName)) {
            return language;
        }
    }
    return std::nullopt;
}

std::string SupportedCodes() {
    std::string out;
    for (const Language& language : kLanguages) {
        if (!out.empty()) out += ", ";
        out += language.code;
    }
    return out;
}

}  // namespace services::localization
