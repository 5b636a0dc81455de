/*
 * Settles the language first, then builds the text service on it and publishes that service as the
 * current one. Because the choice comes first, a rejected option throws before the current service
 * is replaced.
 */
#include "tollwick/localization/PlayerLanguage.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "tollwick/localization/LocalizedText.h"

namespace Tollwick::Localization {

void RegisterLocalizationTypes() {
    services::localization::LocalizedString::Register();
    LocalizedText::Register();
}

services::localization::Language ChooseLanguage(const std::string& option, const std::string& systemLanguage) {
    using services::localization::FindLanguage;
    // A non-empty option never falls through to the system language: it either matches or throws.
    if (!option.empty()) {
        if (auto language = FindLanguage(option)) return *language;
        throw LanguageError(fmt::format("--language: '{}' is not a language of the game (one of {})", option,
                                        services::localization::SupportedCodes()));
    }
    if (auto language = FindLanguage(systemLanguage)) return *language;
    return services::localization::English();
}

std::unique_ptr<services::localization::Localization> OpenLocalization(const std::string& languageOption) {
    const services::localization::Language language =
        ChooseLanguage(languageOption, engine::Application::SystemLanguage());
    auto service =
        std::make_unique<services::localization::Localization>(engine::Resources::Root() / "localization", language);
    // SetCurrent gets a bare pointer while ownership goes to the caller, who must keep the
    // returned pointer for as long as the service is in use.
    services::localization::Localization::SetCurrent(service.get());
    engine::Log::Info(fmt::format("Localization: playing in {} ({}).", language.englishName, language.code));
    return service;
}

}  // namespace Tollwick::Localization
