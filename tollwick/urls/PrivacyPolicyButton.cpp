/*
 * Asks for the policy link on each press and opens it, or logs a warning when there is none.
 */
#include "tollwick/urls/PrivacyPolicyButton.h"

#include "engine/core/Log.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/urls/URLManager.h"

namespace Tollwick::URLManager {

void PrivacyPolicyButton::OnClicked() {
    const std::optional<std::string> link = URLManager::PrivacyPolicyURL();
    // Missing settings give no value, while a blank fallback can give an empty string.
    if (!link || link->empty()) {
        engine::Log::Warning("The game has no privacy-policy link to open.");
        return;
    }
    URLOpener::Open(*link);
}

}  // namespace Tollwick::URLManager
