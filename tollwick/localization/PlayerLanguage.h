#pragma once
// The language the player plays in, and the localization stand-in that
// reads its tables from localization/ under the assets folder.

#include <memory>
#include <stdexcept>
#include <string>

#include "services/localization/Language.h"
#include "services/localization/Localization.h"

namespace Tollwick::Localization {

class LanguageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void RegisterLocalizationTypes();

// The language a --language value names: empty is the system language
// (English when the game lacks it). Throws LanguageError for a value that
// names no language of the game.
services::localization::Language ChooseLanguage(const std::string& option, const std::string& systemLanguage);

// The service for a --language value, made current. Throws LanguageError.
std::unique_ptr<services::localization::Localization> OpenLocalization(const std::string& languageOption);

}  // namespace Tollwick::Localization
