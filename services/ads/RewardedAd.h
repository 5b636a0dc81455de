#pragma once
// A rewarded advertisement: like the full-screen one, and its show takes a
// reward callback, called on the SDK's thread once the countdown has run.
// Closing before that is a close without a reward.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdError.h"
#include "services/ads/AdRequest.h"
#include "services/ads/FullScreenAd.h"
#include "services/ads/Reward.h"

namespace services::ads {

class AdSdk;

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error)>;
    using RewardCallback = std::function<void(const Reward& reward)>;

    using FullScreenAd::FullScreenAd;

    // Loads through the SDK set as current (AdSdk::SetCurrent).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onResult);
    static void Load(AdSdk& sdk, const std::string& unitId, const AdRequest& request, LoadCallback onResult);

    void Show(RewardCallback onReward);
};

}  // namespace services::ads
