#pragma once
// The consent form on screen, as the overlay drawer reads it: one card with
// two choices. The player's press comes back through
// ConsentInformation::Choose.

#include <string>

namespace services::consent {

struct ConsentFormCard {
    std::string title = "Your privacy";
    std::string body =
        "This game shows advertisements. With your consent, they may be chosen using data about your use "
        "of this device. You can change your mind later.";
    std::string consentLabel = "Consent";
    std::string declineLabel = "Do not consent";
};

}  // namespace services::consent
