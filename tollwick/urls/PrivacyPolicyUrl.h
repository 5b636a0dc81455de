#pragma once
// The privacy-policy link for one device language.

#include <string>

namespace Tollwick::URLManager {

struct PrivacyPolicyUrl {
    // As the application reports the device language ("German", "French", ...).
    std::string language;
    std::string url;
};

}  // namespace Tollwick::URLManager
