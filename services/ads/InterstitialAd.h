#pragma once
// A full-screen advertisement. Load answers on the SDK's thread with the ad
// or an error; the ad shows once and is then destroyed by its owner.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdError.h"
#include "services/ads/AdRequest.h"
#include "services/ads/FullScreenAd.h"

namespace services::ads {

class AdSdk;

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error)>;

    using FullScreenAd::FullScreenAd;

    // Loads through the SDK set as current (AdSdk::SetCurrent).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onResult);
    static void Load(AdSdk& sdk, const std::string& unitId, const AdRequest& request, LoadCallback onResult);

    // Opened or failed-to-show follows on the SDK's thread, closed once the
    // player closes it.
    void Show();
};

}  // namespace services::ads
