/*
 * Passes rewarded loads and shows on to the SDK's core; the reward callback travels with the show.
 */
#include "services/ads/RewardedAd.h"

#include "engine/core/Log.h"
#include "services/ads/AdSdk.h"
#include "services/ads/SdkCore.h"

namespace services::ads {

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) {
        engine::Log::Error("Ads: rewarded load without an ad SDK running was ignored.");
        return;
    }
    Load(*sdk, unitId, request, std::move(onResult));
}

void RewardedAd::Load(AdSdk& sdk, const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    sdk.Core()->LoadRewarded(unitId, request, std::move(onResult));
}

// With an empty onReward the core notes a misuse, yet the show itself still goes ahead.
void RewardedAd::Show(RewardCallback onReward) { core_->Show(shared_from_this(), std::move(onReward)); }

}  // namespace services::ads
