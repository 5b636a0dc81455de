#include "tollwick/urls/PrivacyPolicyButton.h"

#include "engine/core/Log.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/urls/URLManager.h"

namespace Tollwick::URLManager {

void PrivacyPolicyButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void PrivacyPolicyButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (!button) return;
    button->onClick.AddListener([] {
        const std::optional<std::string> link = URLManager::PrivacyPolicyURL();
        if (!link || link->empty()) {
            engine::Log::Warning("The game has no privacy-policy link to open.");
            return;
        }
        URLOpener::Open(*link);
    });
}

}  // namespace Tollwick::URLManager
