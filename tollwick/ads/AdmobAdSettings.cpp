/*
 * Chooses which ad unit id each format uses and ties the settings' data fields to the type
 * registry. The four id getters share one rule: testAdsEnabled is read on every call, so a changed
 * flag shows at the next call and nothing is cached.
 */
#include "tollwick/ads/AdmobAdSettings.h"

#include "engine/data/TypeRegistry.h"

namespace Tollwick::AdmobAdManager {

// With testAdsEnabled true this returns interstitialTestAdId even when androidInterstitialAdId is
// filled in. With it false, an Android id left empty comes back empty; there is no fallback to the
// test id. The result refers to a member string, so it must not outlive the settings object.
const std::string& AdmobAdSettings::InterstitialAdId() const {
    return testAdsEnabled ? interstitialTestAdId : androidInterstitialAdId;
}

const std::string& AdmobAdSettings::BannerAdId() const { return testAdsEnabled ? bannerTestAdId : androidBannerAdId; }

const std::string& AdmobAdSettings::RewardedAdId() const {
    return testAdsEnabled ? rewardedTestAdId : androidRewardedAdId;
}

const std::string& AdmobAdSettings::NativeAdId() const { return testAdsEnabled ? nativeTestAdId : androidNativeAdId; }

// Each quoted name is given apart from its member pointer, so renaming a member leaves its
// registered name as it was, and a new setting needs a line here as well as a member.
void AdmobAdSettings::Register() {
    // The test ids are not fields: data cannot change them.
    engine::TypeRegistry::Register<AdmobAdSettings>("AdmobAdSettings")
        .Field("testAdsEnabled", &AdmobAdSettings::testAdsEnabled)
        .Field("androidInterstitialAdId", &AdmobAdSettings::androidInterstitialAdId)
        .Field("androidRewardedAdId", &AdmobAdSettings::androidRewardedAdId)
        .Field("androidBannerAdId", &AdmobAdSettings::androidBannerAdId)
        .Field("androidNativeAdId", &AdmobAdSettings::androidNativeAdId)
        .Field("iosInterstitialAdId", &AdmobAdSettings::iosInterstitialAdId)
        .Field("iosRewardedAdId", &AdmobAdSettings::iosRewardedAdId)
        .Field("iosBannerAdId", &AdmobAdSettings::iosBannerAdId)
        .Field("iosNativeAdId", &AdmobAdSettings::iosNativeAdId)
        .Field("initializationScene", &AdmobAdSettings::initializationScene)
        .Field("levelsToShowInterstitialAd", &AdmobAdSettings::levelsToShowInterstitialAd)
        .Field("loadInterstitialAdOnEverySceneLoad", &AdmobAdSettings::loadInterstitialAdOnEverySceneLoad)
        .Field("loadRewardedAdOnEverySceneLoad", &AdmobAdSettings::loadRewardedAdOnEverySceneLoad)
        .Field("bannerSize", &AdmobAdSettings::bannerSize)
        .Field("displayBannerdOnEveryScene", &AdmobAdSettings::displayBannerdOnEveryScene)
        .Field("bannerIncludedScenePaths", &AdmobAdSettings::bannerIncludedScenePaths)
        .Field("bannerPosition", &AdmobAdSettings::bannerPosition);
}

}  // namespace Tollwick::AdmobAdManager
