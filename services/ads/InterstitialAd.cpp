/*
 * Passes interstitial loads and shows on to the SDK's core, which keeps the state and posts the
 * reports.
 */
#include "services/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "services/ads/AdSdk.h"
#include "services/ads/SdkCore.h"

namespace services::ads {

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) {
        engine::Log::Error("Ads: interstitial load without an ad SDK running was ignored.");
        // onResult is not called on this path, so a caller waiting for an answer gets none.
        return;
    }
    Load(*sdk, unitId, request, std::move(onResult));
}

void InterstitialAd::Load(AdSdk& sdk, const std::string& unitId, const AdRequest& request, LoadCallback onResult) {
    sdk.Core()->LoadInterstitial(unitId, request, std::move(onResult));
}

void InterstitialAd::Show() { core_->Show(shared_from_this(), nullptr); }

}  // namespace services::ads
