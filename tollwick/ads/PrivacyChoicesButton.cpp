/*
 * Asks the consent manager for the privacy form on a click, and ignores clicks until the answer
 * arrives.
 */
#include "tollwick/ads/PrivacyChoicesButton.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "tollwick/ads/AdmobUMPManager.h"

namespace Tollwick::AdmobAdManager {

void PrivacyChoicesButton::OnClicked() {
    if (waiting) return;
    // Set before the request, so that an answer given during the call isn't overwritten
    // afterwards.
    waiting = true;
    // The panel may have been closed by the time the answer comes.
    AdmobUMPManager::ShowPrivacyOptionsForm(
        [self = engine::Ref<PrivacyChoicesButton>(this)](const std::optional<services::consent::FormError>& error) {
            if (error) engine::Log::Warning("The privacy choices could not be shown: " + error->message);
            // Cleared after an error too, so the player can try again.
            if (self) self->waiting = false;
        });
}

void PrivacyChoicesButton::Register() { engine::TypeRegistry::Register<PrivacyChoicesButton>("PrivacyChoicesButton"); }

}  // namespace Tollwick::AdmobAdManager
