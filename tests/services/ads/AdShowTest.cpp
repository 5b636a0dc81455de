/*
 * Plays full-screen ads through a scripted SDK and checks which events the game hears, in what
 * order, and what the overlay shows meanwhile. A test loads an ad with LoadNow, calls Show, moves
 * time on with Tick and ends the show with PressClose. The screen state follows these calls at
 * once, while the reports to the game stay held until Script().Release lets one kind out or Flush
 * delivers what is left. Events are therefore compared only after a release or a flush.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "AdTestSupport.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/Allocations.h"
#include "EventRecorder.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;
using adtest::LoadNow;
using Kind = AdScript::ReportKind;

namespace {

const ScreenMetrics kPhone = ScreenMetrics::ForSize(1080, 1920);

// Records the events that both ad formats share; a reward is not among them, as it comes through
// the callback given to Show. The handlers keep a reference to rec, so the recorder must outlive
// their last report.
void Attach(FullScreenAd& ad, EventRecorder& rec) {
    ad.Opened().Add([&rec] { rec.Add("opened"); });
    ad.Closed().Add([&rec] { rec.Add("closed"); });
    ad.FailedToShow().Add([&rec](const AdError& e) { rec.Add("failed:" + e.message); });
}

}  // namespace

// What a case can do to a show: the game's calls, the passing of time, the player's close button,
// and the delivery of held reports. Each Release step lets out one kind, so a case can choose the
// order itself.
enum class Step {
    Show,
    ShowAgain,
    TickCountdown,
    TickSecond,
    PressClose,
    ReleaseOpened,
    ReleaseReward,
    ReleaseClosed,
    Flush
};

struct OrderCase {
    const char* name;
    // Empty leaves the outcome to the config, which here opens the ad and grants the reward.
    std::optional<AdScript::ShowOutcome> script;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

class AdRewardedOrder : public testing::TestWithParam<OrderCase> {
protected:
    // Declared before sdk and so destroyed after it, since handlers called by the SDK write into
    // it.
    EventRecorder rec;
    AdSdk sdk{adtest::Scripted()};
};

// Runs the steps against one loaded ad, then checks that nothing is left over: no held report, no
// card on the screen, no misuse counted, and no object alive after Destroy.
TEST_P(AdRewardedOrder, TheGameHearsEventsInTheScriptedOrder) {
    const OrderCase& p = GetParam();
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    ASSERT_TRUE(ad);
    Attach(*ad, rec);
    if (p.script) sdk.Script().NextShow(*p.script);
    for (Step step : p.steps) {
        switch (step) {
            case Step::Show:
                // The number tells which Show call's callback was used: a refused second Show must
                // not take over the first one's reward.
                ad->Show([this](const Reward& r) { rec.Add(fmt::format("reward#1:{}:{}", r.type, r.amount)); });
                break;
            case Step::ShowAgain: ad->Show([this](const Reward&) { rec.Add("reward#2"); }); break;
            case Step::TickCountdown: sdk.Tick(sdk.Config().rewardedCountdownSeconds); break;
            case Step::TickSecond: sdk.Tick(1.0f); break;
            case Step::PressClose: EXPECT_TRUE(sdk.PressClose()); break;
            case Step::ReleaseOpened: EXPECT_TRUE(sdk.Script().Release(Kind::Opened)); break;
            case Step::ReleaseReward: EXPECT_TRUE(sdk.Script().Release(Kind::Reward)); break;
            case Step::ReleaseClosed: EXPECT_TRUE(sdk.Script().Release(Kind::Closed)); break;
            case Step::Flush: sdk.Flush(); break;
        }
    }
    // Some cases end on a Release without a Flush, so this relies on the report having been
    // delivered by the time Release returns.
    EXPECT_EQ(rec.Events(), p.expected);
    EXPECT_EQ(sdk.Script().HeldCount(), 0u);
    EXPECT_FALSE(sdk.Presentation(kPhone).fullScreen);
    EXPECT_TRUE(rec.AllOn(sdk.WorkerThread()));
    ad->Destroy();
    EXPECT_EQ(sdk.MisuseCount(), 0u);
    EXPECT_TRUE(sdk.AliveObjects().empty());
}

// The first two cases differ only in their last two steps: a reward may arrive after the close.
// The scripted countdown must be longer than one second and no longer than five, or the early
// close would earn a reward and the five ticks would not. In the last case the refusal is posted
// before the countdown ends, so it is heard ahead of the reward.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdRewardedOrder,
    testing::Values(OrderCase{"RewardThenClose",
                              std::nullopt,
                              {Step::Show, Step::ReleaseOpened, Step::TickCountdown, Step::PressClose,
                               Step::ReleaseReward, Step::ReleaseClosed},
                              {"opened", "reward#1:coins:1", "closed"}},
                    OrderCase{"CloseThenLateReward",
                              std::nullopt,
                              {Step::Show, Step::ReleaseOpened, Step::TickCountdown, Step::PressClose,
                               Step::ReleaseClosed, Step::ReleaseReward},
                              {"opened", "closed", "reward#1:coins:1"}},
                    OrderCase{"CloseBeforeTheCountdownHasRun",
                              std::nullopt,
                              {Step::Show, Step::TickSecond, Step::PressClose, Step::Flush},
                              {"opened", "closed"}},
                    OrderCase{"CountdownRunsOverSeveralFrames",
                              std::nullopt,
                              {Step::Show, Step::TickSecond, Step::TickSecond, Step::TickSecond, Step::TickSecond,
                               Step::TickSecond, Step::PressClose, Step::Flush},
                              {"opened", "reward#1:coins:1", "closed"}},
                    OrderCase{"WatchedButNoReward",
                              AdScript::ShowOutcome::OpenWithoutReward(),
                              {Step::Show, Step::TickCountdown, Step::PressClose, Step::Flush},
                              {"opened", "closed"}},
                    OrderCase{"FailsToShow",
                              AdScript::ShowOutcome::Fail("No video."),
                              {Step::Show, Step::Flush},
                              {"failed:No video."}},
                    OrderCase{"SecondShowWhileShowing",
                              std::nullopt,
                              {Step::Show, Step::ShowAgain, Step::TickCountdown, Step::PressClose, Step::Flush},
                              {"opened", "failed:The ad has already been shown.", "reward#1:coins:1", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets both times itself, so that the numbers in the tests below do not hang on the shared config.
// Config() runs while sdk is being initialised and must not use it.
class AdShow : public testing::Test {
protected:
    AdsConfig Config() {
        AdsConfig c = adtest::Scripted();
        c.rewardedCountdownSeconds = 5;
        c.interstitialCloseDelaySeconds = 2;
        return c;
    }

    EventRecorder rec;
    AdSdk sdk{Config()};
};

TEST_F(AdShow, RewardedOverlayCountsDownAndSwallowsTaps) {
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    EXPECT_TRUE(ad->CanShow());
    EXPECT_FALSE(sdk.SwallowsTaps());
    ad->Show([](const Reward&) {});
    EXPECT_FALSE(ad->CanShow());

    // No Flush has run since Show: the card is up at once, though the Opened report is still held.
    AdPresentation p = sdk.Presentation(kPhone);
    ASSERT_TRUE(p.fullScreen);
    EXPECT_EQ(p.fullScreen->format, AdFormat::Rewarded);
    EXPECT_EQ(p.fullScreen->adId, ad->Id());
    EXPECT_EQ(p.fullScreen->title, "Advertisement");
    EXPECT_TRUE(p.fullScreen->testAd);
    EXPECT_FLOAT_EQ(p.fullScreen->secondsLeft, 5);
    EXPECT_FLOAT_EQ(p.fullScreen->countdownSeconds, 5);
    EXPECT_TRUE(p.fullScreen->closeAvailable);  // early close forfeits the reward
    EXPECT_FALSE(p.fullScreen->rewardEarned);
    EXPECT_TRUE(p.swallowsTaps);
    EXPECT_TRUE(sdk.SwallowsTaps());

    sdk.Tick(2);
    sdk.Tick(-1);  // nonsense frame times change nothing
    sdk.Tick(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sdk.Presentation(kPhone).fullScreen->secondsLeft, 3);
    // 3 seconds are left and 4 pass: the countdown stops at 0 instead of going to -1.
    sdk.Tick(4);
    p = sdk.Presentation(kPhone);
    EXPECT_FLOAT_EQ(p.fullScreen->secondsLeft, 0);
    EXPECT_TRUE(p.fullScreen->rewardEarned);

    EXPECT_TRUE(sdk.PressClose());
    EXPECT_FALSE(sdk.Presentation(kPhone).fullScreen);
    EXPECT_FALSE(sdk.SwallowsTaps());
    // The first press already ended the show, so a second one finds nothing to close.
    EXPECT_FALSE(sdk.PressClose());
    sdk.Flush();
    ad->Destroy();
}

TEST_F(AdShow, InterstitialCloseWaitsForItsDelay) {
    auto ad = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    Attach(*ad, rec);
    ad->Show();
    EXPECT_FALSE(sdk.Presentation(kPhone).fullScreen->closeAvailable);
    EXPECT_FALSE(sdk.PressClose());
    sdk.Tick(1.5f);
    EXPECT_FALSE(sdk.PressClose());
    // 1.5 + 0.5 is exactly 2 in a float, so this checks that the close is free at the delay
    // itself, not only past it.
    sdk.Tick(0.5f);
    EXPECT_TRUE(sdk.Presentation(kPhone).fullScreen->closeAvailable);
    EXPECT_TRUE(sdk.PressClose());
    sdk.Flush();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opened", "closed"}));
    ad->Destroy();
}

TEST_F(AdShow, OnlyOneFullScreenAdAtATime) {
    auto first = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    auto second = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    // This recorder goes before the fixture's sdk does, so the flush and the Destroy calls must
    // come before the end of the test.
    EventRecorder secondRec;
    Attach(*second, secondRec);
    first->Show();
    second->Show([](const Reward&) {});
    sdk.Flush();
    EXPECT_EQ(secondRec.Events(), std::vector<std::string>{"failed:Another full-screen ad is already showing."});
    EXPECT_EQ(sdk.Presentation(kPhone).fullScreen->adId, first->Id());
    first->Destroy();
    second->Destroy();
}

TEST_F(AdShow, AnExpiredAdCannotBeShown) {
    auto ad = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    Attach(*ad, rec);
    // Expiry is forced through the script instead of by waiting. Show still answers, with a
    // failure and no Opened.
    sdk.Script().Expire(ad->Id());
    EXPECT_FALSE(ad->CanShow());
    ad->Show();
    sdk.Flush();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed:The ad has expired; load a new one."});
    EXPECT_FALSE(sdk.SwallowsTaps());
    ad->Destroy();
}

TEST(AdShowConfig, RewardOffAndShowFailuresFollowTheConfig) {
    AdsConfig config = adtest::Scripted();
    config.rewardGranted = false;
    // With no countdown the reward would be due at Show itself, so its absence comes from
    // rewardGranted and not from closing early.
    config.rewardedCountdownSeconds = 0;
    {
        EventRecorder rec;
        AdSdk sdk(config);
        auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
        Attach(*ad, rec);
        ad->Show([&](const Reward&) { rec.Add("reward"); });
        EXPECT_TRUE(sdk.PressClose());
        sdk.Flush();
        EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opened", "closed"}));
        ad->Destroy();
    }
    config.showFailRate = 1;
    {
        EventRecorder rec;
        AdSdk sdk(config);
        auto ad = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
        Attach(*ad, rec);
        ad->Show();
        sdk.Flush();
        EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed:The ad failed to show."});
        ad->Destroy();
    }
}

TEST(AdShowConfig, RewardCarriesTheConfiguredTypeAndAmount) {
    AdsConfig config = adtest::Scripted();
    config.rewardType = "gems";
    config.rewardAmount = 20;
    config.rewardedCountdownSeconds = 0;
    EventRecorder rec;
    AdSdk sdk(config);
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    ad->Show([&](const Reward& r) { rec.Add(fmt::format("{}:{}", r.type, r.amount)); });
    // The countdown of 0 makes the reward due without a Tick. Attach is not used here, so the
    // reward is the only event recorded.
    sdk.Flush();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"gems:20"});
    sdk.PressClose();
    sdk.Flush();
    ad->Destroy();
}

TEST(AdShowConfig, AutoCloseEndsTheShowWithoutAPlayer) {
    AdsConfig config = adtest::Scripted();
    config.autoClose = true;
    config.rewardedCountdownSeconds = 1;
    EventRecorder rec;
    AdSdk sdk(config);
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    Attach(*ad, rec);
    ad->Show([&](const Reward&) { rec.Add("reward"); });
    sdk.Tick(0.5f);
    // 0.5 + 0.5 is exactly 1, so the countdown ends on this tick, and the automatic close acts on
    // the one after, however short.
    sdk.Tick(0.5f);
    EXPECT_TRUE(sdk.SwallowsTaps());  // the countdown has just run; the close comes next frame
    sdk.Tick(0.016f);
    EXPECT_FALSE(sdk.SwallowsTaps());
    sdk.Flush();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opened", "reward", "closed"}));
    ad->Destroy();
}

// The overlay reads the screen model every frame while a card counts down:
// read over the last frame's, it is the same as a fresh read and needs no
// new memory.
TEST_F(AdShow, ACountdownReadOverTheLastFrameIsFreshAndAllocatesNothing) {
    auto banner = BannerView::Create(sdk, std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Bottom);
    banner->Load(AdRequest{});
    sdk.Flush();
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    ad->Show([](const Reward&) {});
    AdPresentation p;
    // The first read may allocate; it comes before the counting starts, so p has its storage when
    // the loop runs.
    sdk.Presentation(kPhone, p);
    // Compares p with a fresh read of the same moment, so even secondsLeft must match exactly. The
    // sizes are compared first, because the loop indexes both lists by p's length.
    const auto same = [&] {
        const AdPresentation fresh = sdk.Presentation(kPhone);
        if (fresh.swallowsTaps != p.swallowsTaps || fresh.banners.size() != p.banners.size()) return false;
        for (size_t i = 0; i < p.banners.size(); ++i) {
            if (fresh.banners[i].bannerId != p.banners[i].bannerId || fresh.banners[i].unitId != p.banners[i].unitId ||
                !(fresh.banners[i].rect == p.banners[i].rect))
                return false;
        }
        if (fresh.fullScreen.has_value() != p.fullScreen.has_value()) return false;
        return !fresh.fullScreen ||
               (fresh.fullScreen->adId == p.fullScreen->adId && fresh.fullScreen->unitId == p.fullScreen->unitId &&
                fresh.fullScreen->secondsLeft == p.fullScreen->secondsLeft &&
                fresh.fullScreen->rewardEarned == p.fullScreen->rewardEarned);
    };
    EXPECT_TRUE(same());
    const long long before = engine::HeapCounter::Allocations();
    // 100 ticks of 0.01 use up about 1 of the 5 seconds, so the card is counting down throughout.
    for (int frame = 0; frame < 100; ++frame) {
        sdk.Tick(0.01f);
        sdk.Presentation(kPhone, p);
    }
    // Taken before same() runs again, as its fresh read may allocate.
    const long long spent = engine::HeapCounter::Allocations() - before;
    EXPECT_TRUE(same());
    sdk.Tick(6);
    EXPECT_TRUE(sdk.PressClose());
    // p still holds the card from the last read, and this read must clear it.
    sdk.Presentation(kPhone, p);
    EXPECT_TRUE(same());  // the card gone, the banner still there
    EXPECT_FALSE(p.fullScreen);
    banner->Destroy();
    sdk.Presentation(kPhone, p);
    EXPECT_TRUE(same());
    EXPECT_TRUE(p.banners.empty());

    // Comes last because GTEST_SKIP leaves the test: the freshness checks above also run in builds
    // that cannot count.
    if (!test_support::CountsAllocations()) GTEST_SKIP() << "this build does not count allocations";
    EXPECT_EQ(spent, 0);
}
