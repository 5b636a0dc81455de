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
    SdkCore::FullScreenLoaded forward;
    if (onResult) {
        forward = [onResult = std::move(onResult)](std::shared_ptr<FullScreenAd> ad,
                                                   const std::optional<AdError>& error) {
            onResult(std::static_pointer_cast<RewardedAd>(std::move(ad)), error);
        };
    }
    sdk.Core()->LoadFullScreen(AdFormat::Rewarded, unitId, request, std::move(forward));
}

void RewardedAd::Show(RewardCallback onReward) { core_->Show(shared_from_this(), std::move(onReward)); }

}  // namespace services::ads
