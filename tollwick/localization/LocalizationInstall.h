#pragma once
// Wiring of the localization stand-in into the app.
//
//   RegisterLocalizationTypes();          // with the other types
//   InstallLocalization(options.language); // before the first scene
//   ... engine.Run(...) ...
//   UninstallLocalization();
//
// The tables are read from localization/ under the assets folder.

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

// Throws LanguageError; installing again replaces the service.
void InstallLocalization(const std::string& languageOption);
void UninstallLocalization();
services::localization::Localization* InstalledLocalization();

}  // namespace Tollwick::Localization
