#pragma once
// The languages the game is translated into. A language is named by its
// two-letter code ("de"); a locale ("de_DE.UTF-8") or an English name
// ("German") finds it too.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace services::localization {

struct Language {
    std::string_view code;         // "de"
    std::string_view englishName;  // "German", as Application::SystemLanguage says it
    std::string_view nativeName;   // "Deutsch"
};

// English first: it is the language every other falls back to.
std::span<const Language> SupportedLanguages();
const Language& English();

// None when the game has no such language.
std::optional<Language> FindLanguage(std::string_view text);

// The codes, for messages: "en, de, fr, ...".
std::string SupportedCodes();

}  // namespace services::localization
