#pragma once
// The game's own links, found by the resource name "URLSettings": its store
// page and its privacy policy, with a link per language where the policy is
// translated.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "tollwick/urls/PrivacyPolicyUrl.h"

namespace Tollwick::URLManager {

class URLSettings : public engine::Asset {
public:
    std::string androidStoreUrl;
    std::string iosStoreUrl;  // the Android game never reads it
    // Used when no language-specific link applies. None differs from empty:
    // an empty link is a choice and is kept, none is looked up again.
    std::optional<std::string> privacyPolicyUrl;
    std::optional<std::vector<PrivacyPolicyUrl>> privacyPolicyUrls;

    static void Register();
};

}  // namespace Tollwick::URLManager
