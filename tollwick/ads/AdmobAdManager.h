#pragma once
// The only part of the game that talks to the advertising SDK: a banner on
// the scenes that want it, a full-screen advertisement and a rewarded one,
// loaded ahead of need. One manager lives from the first scene at or beyond
// the settings' initializationScene until the process ends.
//
// Threads: load results and show events come on the SDK's thread. The
// held advertisements and the loading flags live in FullScreenAdSlot, which
// publishes them safely to both threads; callers' callbacks are called on the thread the event
// came on (callers hop to the main-thread queue themselves). Everything
// else here is main thread only.
//
// Answers to a show request: exactly one per request.
//   full-screen: true after the close; false when it fails to show, and at
//                once when nothing showable is held.
//   rewarded:    true when the reward is earned; false when it fails to
//                show, at once when nothing showable is held (or another
//                rewarded ad is on screen), and when it closes without a
//                reward: the false waits REWARD_GRACE_SECONDS of real time
//                after the close, since a reward may be reported just after
//                it. A reward inside the grace period answers true.
// A show the SDK does not open within ShowWatch::OPEN_TIMEOUT, or does not
// end within ShowWatch::SHOW_TIMEOUT, answers as a failed show and puts its
// format back to loading. A load without an answer gives up after
// FullScreenAdSlot::LOAD_TIMEOUT_SECONDS.
//
// A show takes no new memory once the manager has started: its request is
// kept in a ShowRecord made ahead, and the handlers it gives the SDK hold
// only the record's address and number.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Engine.h"
#include "services/ads/AdRequest.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "tollwick/ads/AdmobAdSettings.h"
#include "tollwick/ads/FullScreenAdSlot.h"
#include "tollwick/ads/ShowRecord.h"

namespace Tollwick::AdmobAdManager {

class AdmobAdManager : public engine::Component {
public:
    // How long a rewarded close waits for a late reward before it answers false.
    static constexpr float REWARD_GRACE_SECONDS = 1.0f;

    // Start-up, before the first scene: loads "AdmobAdSettings" and waits
    // for a scene whose build index is at least initializationScene.
    static void Initialize();
    // The live manager (the first one made), or none while no scene holds one.
    static AdmobAdManager* Current();
    // How many advertisements of each kind opened in this process.
    static long long RewardedAdsOpened();
    static long long InterstitialAdsOpened();
    static void DisableInterstitialAds();
    static void DisableBannerAds();
    static bool InterstitialAdsDisabled();
    static bool BannerAdsDisabled();
    // The settings loaded at start-up (empty ones when the asset is missing).
    static AdmobAdSettings& Settings();
    // Forgets everything static; every new engine does (RegisterAdTypes adds it).
    static void ResetStatics();
    // The clock a load's deadline counts, in seconds: the wall clock, which
    // the SDK's own latency counts too (a headless game runs game time far
    // faster). A test of the watchdog may count the game's clock instead;
    // nullptr gives the wall clock back.
    using Clock = double (*)();
    static void SetLoadClock(Clock clock);

    int LevelsToShowInterstitialAd() const;
    // Polled every frame: an atomic read and one can-show query.
    bool IsRewardedAdReady() const;
    // Both need a callback; see the answers above.
    void ShowRewardedAdIfLoaded(engine::BoolCallback callback);
    void ShowInterstitialAdIfLoaded(engine::BoolCallback callback);

    void RequestAndLoadBanner();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadInterstitialAd();

    // What the manager holds, for the game's tools and tests.
    const std::shared_ptr<services::ads::BannerView>& BannerViewHeld() const { return bannerView; }
    std::shared_ptr<services::ads::InterstitialAd> InterstitialAdHeld() const;
    std::shared_ptr<services::ads::RewardedAd> RewardedAdHeld() const;
    bool InterstitialAdLoading() const;
    bool RewardedAdLoading() const;
    // Show requests still waiting for their answer.
    size_t OpenAnswerCount() const { return openAnswers_.size(); }

    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    static void Register();

private:
    // Show records kept ahead: one of each format on screen and a rewarded
    // answer waiting out its grace period, with room to spare.
    static constexpr size_t SHOW_ROOM = 4;

    struct OpenAnswer {
        ShowRecord* record = nullptr;
        uint64_t number = 0;             // the request's, while the record is still its
        std::optional<double> deadline;  // set once the ad closed without a reward
        bool watched = true;             // until the SDK ends the show
        bool Current() const { return record->Number() == number; }
    };

    static void OnActiveSceneChanged_Initialization(const engine::Scene& previous, const engine::Scene& next);
    // Main thread: the ad closed without a reward; the answer waits out the grace period.
    static void AwaitLateReward(ShowRecord* record, uint64_t number);
    void OnSceneLoaded(const engine::Scene& scene);
    static services::ads::AdRequest GetAdRequest() { return {}; }
    void DestroyRewardedAd();
    void DestroyInterstitialAd();
    void DestroyBanner();

    std::shared_ptr<services::ads::BannerView> bannerView;
    std::shared_ptr<FullScreenAdSlot<services::ads::InterstitialAd>> interstitialAd;
    std::shared_ptr<FullScreenAdSlot<services::ads::RewardedAd>> rewardedAd;
    std::vector<OpenAnswer> openAnswers_;
    std::vector<OpenAnswer> dueScratch_;  // answers due this frame
    std::vector<OpenAnswer> lateShows_;
    engine::ListenerId sceneLoadedListener_ = 0;
    bool isInstance_ = false;
};

}  // namespace Tollwick::AdmobAdManager
