/*
 * Serves the game's links from one settings asset, keeping the asset and the chosen policy link in
 * static members. A policy link already chosen is returned without consulting the settings again.
 */
#include "tollwick/urls/URLManager.h"

#include "engine/data/Resources.h"
#include "engine/platform/Application.h"

namespace Tollwick::URLManager {

URLSettings* URLManager::Settings() {
    if (!settings) settings = engine::Resources::Load<URLSettings>("URLSettings");
    return settings.Get();
}

std::string URLManager::StoreURL() {
    const URLSettings* s = Settings();
    return s ? s->androidStoreUrl : std::string();
}

std::optional<std::string> URLManager::PrivacyPolicyURL() {
    if (privacyPolicyUrl) return privacyPolicyUrl;
    const URLSettings* s = Settings();
    if (!s) return std::nullopt;
    if (s->privacyPolicyUrls && !s->privacyPolicyUrls->empty()) {
        const std::string language = engine::Application::SystemLanguage();
        for (const PrivacyPolicyUrl& entry : *s->privacyPolicyUrls) {
            // The names must match exactly, and the first match ends the search even if its link
            // is empty; a later entry for the same language is not tried.
            if (entry.language == language) {
                privacyPolicyUrl = entry.url;
                break;
            }
        }
    }
    // No match, or a matching entry left empty, falls back.
    if (!privacyPolicyUrl || privacyPolicyUrl->empty()) privacyPolicyUrl = s->privacyPolicyUrl;
    return privacyPolicyUrl;
}

void URLManager::ResetCaches() {
    settings.Reset();
    // Resetting the asset alone would not be enough, since PrivacyPolicyURL returns a kept choice
    // before it looks at the settings.
    privacyPolicyUrl.reset();
}

}  // namespace Tollwick::URLManager
