#pragma once

#include <optional>

#include "services/consent/ConsentDebugSettings.h"

namespace services::consent {

struct ConsentRequestParameters {
    // A player under the age of consent is never shown the form.
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

}  // namespace services::consent
