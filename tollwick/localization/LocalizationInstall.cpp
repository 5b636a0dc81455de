/*
 * Picks the language to play in and owns the installed localization service. InstallLocalization
 * makes the choice, builds the service into the holder behind Installed() and sets it as current;
 * InstalledLocalization lends a raw pointer, null while the holder is empty.
 */
#include "tollwick/localization/LocalizationInstall.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "tollwick/localization/LocalizedText.h"

namespace Tollwick::Localization {
namespace {

// The static is created on first use, so it does not depend on the initialization order of other
// source files.
std::unique_ptr<services::localization::Localization>& Installed() {
    static std::unique_ptr<services::localization::Localization> service;
    return service;
}

}  // namespace

void RegisterLocalizationTypes() {
    services::localization::LocalizedString::Register();
    LocalizedText::Register();
}

// An option that is given must match or the call throws, whereas an unknown system language falls
// back to English.
services::localization::Language ChooseLanguage(const std::string& option, const std::string& systemLanguage) {
    using services::localization::FindLanguage;
    if (!option.empty()) {
        if (auto language = FindLanguage(option)) return *language;
        throw LanguageError(fmt::format("--language: '{}' is not a language of the game (one of {})", option,
                                        services::localization::SupportedCodes()));
    }
    if (auto language = FindLanguage(systemLanguage)) return *language;
    return services::localization::English();
}

void InstallLocalization(const std::string& languageOption) {
    // Chosen before the holder is touched, so a refused option throws with the previous service
    // still installed.
    const services::localization::Language language =
        ChooseLanguage(languageOption, engine::Application::SystemLanguage());
    auto& installed = Installed();
    // Destroys the old service before the new one is built, so the two never coexist; pointers
    // obtained earlier from InstalledLocalization() dangle from here on.
    installed.reset();
    installed = std::make_unique<services::localization::Localization>(engine::Resources::Root() / "localization",
                                                                        language);
    services::localization::Localization::SetCurrent(installed.get());
    engine::Log::Info(fmt::format("Localization: playing in {} ({}).", language.englishName, language.code));
}

void UninstallLocalization() { Installed().reset(); }

services::localization::Localization* InstalledLocalization() { return Installed().get(); }

}  // namespace Tollwick::Localization
