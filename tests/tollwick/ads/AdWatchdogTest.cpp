// An SDK that goes quiet: every wait on it ends, with the answer a failure
// gets, and nothing is left alive (the books are checked at tear-down).

#include "AdsWorld.h"

#include <chrono>

#include "engine/scene/Engine.h"
#include "tollwick/ads/ShowWatch.h"

using namespace adsworld;
using Tollwick::AdmobAdManager::FullScreenAdSlot;
using Tollwick::AdmobAdManager::ShowWatch;

namespace {

class AdWatchdog : public AdsWorld {
protected:
    void Ready() { EnterGameWithAdsLoaded(); }
};

struct SilentShow {
    const char* name;
    bool rewarded;
    bool opened;  // the SDK reports the opening, then nothing more
    float waitSeconds;
};

}  // namespace

TEST_F(AdWatchdog, AShowTheSdkNeverEndsAnswersFalseAndTheFormatLoadsAgain) {
    const SilentShow cases[] = {
        {"rewarded, never opened", true, false, float(ShowWatch::OPEN_TIMEOUT) + 0.5f},
        {"interstitial, never opened", false, false, float(ShowWatch::OPEN_TIMEOUT) + 0.5f},
        {"rewarded, opened, never closed", true, true, float(ShowWatch::SHOW_TIMEOUT) + 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Ready();
        AnswerLog answers;
        if (c.rewarded) Manager().ShowRewardedAdIfLoaded(answers.Callback());
        else Manager().ShowInterstitialAdIfLoaded(answers.Callback());
        if (c.opened) {
            EXPECT_TRUE(sdk_->Script().Release(services::ads::AdScript::ReportKind::Opened));
        }
        RunSeconds(c.waitSeconds - 1.0f);
        EXPECT_TRUE(answers.Values().empty());
        RunSeconds(1.0f);
        EXPECT_EQ(answers.Values(), std::vector<bool>{false});
        EXPECT_EQ(Manager().OpenAnswerCount(), 0u);
        EXPECT_TRUE(log_->ContainsSubstring("did not report on a show in time"));
        // The format is free again: a load is asked for.
        if (c.rewarded) {
            Manager().RequestAndLoadRewardedAd();
            EXPECT_TRUE(Manager().RewardedAdLoading());
        } else {
            Manager().RequestAndLoadInterstitialAd();
            EXPECT_TRUE(Manager().InterstitialAdLoading());
        }
        // The SDK wakes up late: its reports change no answer.
        sdk_->Tick(10.0f);
        sdk_->Script().ReleaseAll();
        Frames(2);
        EXPECT_EQ(answers.Values(), std::vector<bool>{false});
    }
}

TEST_F(AdWatchdog, ALoadTheSdkNeverAnswersGivesUpAndItsLateAdIsDestroyed) {
    WriteGameWorld();
    MakeSdk("mode=scripted,seed=1");
    StartEngine();
    // The deadline counts the wall clock; here the game's stands in for it,
    // so half a minute passes in a moment.
    AdmobAdManager::SetLoadClock([] { return engine::Time::UnscaledNow(); });
    EnterGame();  // both loads held by the script
    ASSERT_TRUE(Manager().RewardedAdLoading());
    RunSeconds(float(FullScreenAdSlot<services::ads::RewardedAd>::LOAD_TIMEOUT_SECONDS) + 0.5f);
    EXPECT_FALSE(Manager().RewardedAdLoading());
    EXPECT_FALSE(Manager().InterstitialAdLoading());
    EXPECT_TRUE(log_->ContainsSubstring("Rewarded ad failed to load with error: no answer within"));
    // The late results carry ads nobody holds: they are destroyed on arrival.
    sdk_->Script().ReleaseAll();
    sdk_->WaitIdle(std::chrono::seconds(5));
    Frames(2);
    EXPECT_EQ(Manager().RewardedAdHeld(), nullptr);
    EXPECT_EQ(Manager().InterstitialAdHeld(), nullptr);
    // And the next load is not refused.
    Manager().RequestAndLoadRewardedAd();
    EXPECT_TRUE(Manager().RewardedAdLoading());
}

TEST_F(AdWatchdog, ANewBannerRequestDestroysTheBannerHeld) {
    Ready();
    const auto first = Manager().BannerViewHeld();
    ASSERT_NE(first, nullptr);
    Manager().RequestAndLoadBanner();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(Manager().BannerViewHeld(), first);
}

// A load that lands while the manager is being torn down (its slot closed,
// not yet freed) is destroyed at once, never held.
TEST_F(AdWatchdog, AnAdThatLandsDuringTeardownIsDestroyed) {
    MakeSdk("mode=scripted,seed=1");
    StartEngine();
    auto slot = std::make_shared<FullScreenAdSlot<services::ads::RewardedAd>>(
        "Rewarded", std::string(services::ads::TestAdUnits::Rewarded));
    slot->Load();
    ASSERT_EQ(sdk_->Script().HeldCount(), 1u);
    slot->Close();
    sdk_->Script().ReleaseAll();
    sdk_->WaitIdle(std::chrono::seconds(5));
    EXPECT_EQ(slot->Held(), nullptr);
    EXPECT_TRUE(sdk_->AliveObjects().empty());
    slot->Load();  // closed: nothing more is asked for
    EXPECT_EQ(sdk_->Script().HeldCount(), 0u);
}

// A show request's record is given to a later request once settled. An event
// of the earlier show that comes after that (here its failure, long after the
// watchdog gave up on it) belongs to the earlier request and must leave the
// later one alone.
TEST_F(AdWatchdog, ALateEventOfAnEarlierShowLeavesTheNextShowAlone) {
    using Kind = services::ads::AdScript::ReportKind;
    Ready();
    sdk_->Script().NextShow(services::ads::AdScript::ShowOutcome::Fail("Too late to matter."));
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    RunSeconds(float(ShowWatch::OPEN_TIMEOUT) + 0.5f);
    ASSERT_EQ(answers_.Values(), std::vector<bool>{false});
    ASSERT_TRUE(sdk_->Script().Release(Kind::Loaded));
    ASSERT_TRUE(Manager().IsRewardedAdReady());

    Manager().ShowRewardedAdIfLoaded(otherAnswers_.Callback());
    log_->Clear();
    ASSERT_TRUE(sdk_->Script().Release(Kind::FailedToShow));  // the first show's
    EXPECT_TRUE(otherAnswers_.Values().empty());
    EXPECT_FALSE(log_->ContainsSubstring("failed to show"));

    ASSERT_TRUE(sdk_->Script().Release(Kind::Opened));
    sdk_->Tick(5.5f);
    ASSERT_TRUE(sdk_->Script().Release(Kind::Reward));
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{true});
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
    EXPECT_TRUE(sdk_->PressClose());
    sdk_->Script().ReleaseAll();
    Frame();
    EXPECT_EQ(Manager().OpenAnswerCount(), 0u);
}

// A headless game runs half a minute of game time in a few milliseconds; the
// stand-in answers after its latency on the wall clock, and the load waits
// for it on that clock too.
TEST_F(AdWatchdog, ALoadWaitsOnTheClockTheSdkAnswersBy) {
    WriteGameWorld();
    MakeSdk("mode=live,fill=1,latency=150,seed=1");
    StartEngine();
    EnterGame();
    ASSERT_TRUE(Manager().RewardedAdLoading());
    const auto started = std::chrono::steady_clock::now();
    while (Manager().RewardedAdLoading() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        Frames(600);  // five game seconds a step
    EXPECT_NE(Manager().RewardedAdHeld(), nullptr);
    EXPECT_FALSE(log_->ContainsSubstring("no answer within"));
}
