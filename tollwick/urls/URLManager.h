#pragma once
// The game's store page and its privacy policy in the player's language,
// read from the settings asset "URLSettings". The policy link is chosen once
// and kept for the rest of the process: a language change shows at the next
// start. Main thread only.

#include <optional>
#include <string>

#include "tollwick/urls/URLSettings.h"

namespace Tollwick::URLManager {

class URLManager {
public:
    // The settings asset, loaded on first use; none while it cannot be
    // loaded (every access tries again).
    static URLSettings* Settings();
    // The Android store page; empty without settings.
    static std::string StoreURL();
    // The first link listed for the device language, else the fallback. None
    // only while nothing has been chosen: with no settings, or a fallback of
    // none and no language match.
    static std::optional<std::string> PrivacyPolicyURL();

    // Forgets the cached asset and choice, as a new process would (tests).
    static void ResetCaches();

private:
    static inline engine::Ref<URLSettings> settings;
    static inline std::optional<std::string> privacyPolicyUrl;
};

}  // namespace Tollwick::URLManager
