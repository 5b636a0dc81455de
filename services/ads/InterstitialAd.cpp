#include "services/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "services/ads/AdSdk.h"
#include "services/ads/SdkCore.h"

namespace services::ads {

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) {
        engine::Log::Error("Ads: interstitial load without an ad SDK running was ignored.");
        return;
    }
    Load(*sdk, unitId, request, std::move(onResult));
}

void InterstitialAd::Load(AdSdk& sdk, const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    SdkCore::FullScreenLoaded forward;
    if (onResult) {
        forward = [onResult = std::move(onResult)](std::shared_ptr<FullScreenAd> ad,
                                                   const std::optional<AdError>& error) {
            onResult(std::static_pointer_cast<InterstitialAd>(std::move(ad)), error);
        };
    }
    sdk.Core()->LoadFullScreen(AdFormat::Interstitial, unitId, request, std::move(forward));
}

void InterstitialAd::Show() { core_->Show(shared_from_this(), nullptr); }

}  // namespace services::ads
