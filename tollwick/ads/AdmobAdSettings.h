#pragma once
// The ad manager's settings asset, found by the resource name
// "AdmobAdSettings". Designers edit every field but the four published test
// unit ids, which the constructor sets.

#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "tollwick/ads/BannerSize.h"

namespace Tollwick::AdmobAdManager {

class AdmobAdSettings : public engine::Asset {
public:
    bool testAdsEnabled = false;
    std::string androidInterstitialAdId;
    std::string androidRewardedAdId;
    std::string androidBannerAdId;
    std::string androidNativeAdId;
    std::string iosInterstitialAdId;
    std::string iosRewardedAdId;
    std::string iosBannerAdId;
    std::string iosNativeAdId;
    int initializationScene = 0;
    int levelsToShowInterstitialAd = 0;
    bool loadInterstitialAdOnEverySceneLoad = false;
    bool loadRewardedAdOnEverySceneLoad = false;
    BannerSize bannerSize = BannerSize::Adaptive;
    bool displayBannerdOnEveryScene = false;
    std::vector<std::string> bannerIncludedScenePaths;
    int bannerPosition = 0;  // the SDK's position, passed on unchanged

    // The test unit of each format while test ads are on, else the Android one.
    const std::string& InterstitialAdId() const;
    const std::string& BannerAdId() const;
    const std::string& RewardedAdId() const;
    const std::string& NativeAdId() const;

    static void Register();

private:
    std::string interstitialTestAdId = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardedTestAdId = "ca-app-pub-3940256099942544/5224354917";
    std::string bannerTestAdId = "ca-app-pub-3940256099942544/6300978111";
    std::string nativeTestAdId = "ca-app-pub-3940256099942544/2247696110";
};

}  // namespace Tollwick::AdmobAdManager
