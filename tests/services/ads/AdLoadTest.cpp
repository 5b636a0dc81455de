/*
 * Loads interstitial, rewarded and banner ads through AdSdk and checks whether each load fills or
 * fails, when its result arrives and on which thread. In scripted mode results stay held until
 * Flush or Script().Release lets them out; the live cases wait out a latency instead. Full-screen
 * ads answer through a load callback and banners through events, and LoadFormat turns both into
 * one Loaded value so that a single table can cover the three formats. Callbacks capture the
 * recorder by reference, so the tests that own one declare it before the SDK, which is then
 * destroyed first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AdTestSupport.h"
#include "EventRecorder.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;
using adtest::LoadNow;

namespace {

// Loads one full-screen format or a banner and says whether it filled.
struct Loaded {
    bool filled = false;
    // Empty after a fill, and also when a banner reported nothing or more than once, so a caller
    // expecting a failure must check it before reading the message.
    std::optional<AdError> error;
};

Loaded LoadFormat(AdSdk& sdk, AdFormat format, const std::string& unitId) {
    if (format == AdFormat::Interstitial) {
        auto r = LoadNow<InterstitialAd>(sdk, unitId);
        // Destroy takes the ad out of the SDK but leaves this shared_ptr set, so the null check on
        // the next line still tells a fill from a failure.
        if (r.ad) r.ad->Destroy();
        return {r.ad != nullptr, r.error};
    }
    if (format == AdFormat::Rewarded) {
        auto r = LoadNow<RewardedAd>(sdk, unitId);
        if (r.ad) r.ad->Destroy();
        return {r.ad != nullptr, r.error};
    }
    auto banner = BannerView::Create(sdk, unitId, AdSize::Banner(), AdPosition::Bottom);
    EventRecorder rec;
    banner->Loaded().Add([&] { rec.Add("loaded"); });
    banner->LoadFailed().Add([&](const AdError& e) { rec.Add("failed:" + e.message); });
    banner->Load(AdRequest{});
    sdk.Flush();
    Loaded result;
    const auto events = rec.Events();
    // Only a single "loaded" counts as a fill. Silence, or a second report after the first, gives
    // an unfilled result without an error, which the ASSERT in FillOrFailByUnit then catches.
    result.filled = events.size() == 1 && events[0] == "loaded";
    // The prefix "failed:" is seven characters long, so "failed:No fill." becomes "No fill.". The
    // recorder keeps text only, so the code is set to Internal whatever the SDK reported; for
    // banners only the message can be compared.
    if (!result.filled && events.size() == 1) result.error = AdError{AdErrorCode::Internal, events[0].substr(7)};
    banner->Destroy();
    return result;
}

}  // namespace

// One row of the unit table. inMessage is a substring of the expected error and is read only when
// filled is false; name becomes the test's suffix, so it must be unique and a valid identifier
// part.
struct UnitCase {
    const char* name;
    AdFormat format;
    std::string unitId;
    bool filled;
    const char* inMessage;
};

class AdLoadUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(AdLoadUnits, FillOrFailByUnit) {
    const UnitCase& p = GetParam();
    AdsConfig config = adtest::Scripted();
    config.fillRate = 0;  // test units obey the fill rate too, as the shipped game uses them
    // With this unit known as rewarded and nothing filling, the message shows which rule decided.
    // A rewarded load of it reaches the fill rate and gets "No fill.", while an interstitial load
    // is turned down for its format first. Unknown and empty ids likewise get their own messages.
    config.units = {{"ca-app-pub-7/rewarded", AdFormat::Rewarded}};
    AdSdk sdk(config);
    const Loaded loaded = LoadFormat(sdk, p.format, p.unitId);
    EXPECT_EQ(loaded.filled, p.filled);
    if (!p.filled) {
        ASSERT_TRUE(loaded.error);
        EXPECT_NE(loaded.error->message.find(p.inMessage), std::string::npos) << loaded.error->message;
    }
    EXPECT_EQ(sdk.MisuseCount(), 0u);
    EXPECT_TRUE(sdk.AliveObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ad, AdLoadUnits,
    testing::Values(
        UnitCase{"TestInterstitialAtZeroFill", AdFormat::Interstitial, std::string(TestAdUnits::Interstitial), false,
                 "No fill."},
        UnitCase{"TestRewardedAtZeroFill", AdFormat::Rewarded, std::string(TestAdUnits::Rewarded), false, "No fill."},
        UnitCase{"TestBannerAtZeroFill", AdFormat::Banner, std::string(TestAdUnits::Banner), false, "No fill."},
        UnitCase{"UnknownInterstitial", AdFormat::Interstitial, "ca-app-pub-1234/5678", false,
                 "Ad unit 'ca-app-pub-1234/5678' is not known"},
        UnitCase{"UnknownBanner", AdFormat::Banner, "ca-app-pub-1234/9999", false, "is not known"},
        UnitCase{"EmptyUnit", AdFormat::Rewarded, "", false, "empty"},
        UnitCase{"TestUnitOfAnotherFormat", AdFormat::Interstitial, std::string(TestAdUnits::Banner), false,
                 "banner test unit; it cannot load a interstitial ad"},
        UnitCase{"KnownUnitAtZeroFill", AdFormat::Rewarded, "ca-app-pub-7/rewarded", false, "No fill."},
        UnitCase{"KnownUnitOfAnotherFormat", AdFormat::Interstitial, "ca-app-pub-7/rewarded", false,
                 "is a rewarded unit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdLoad, KnownProductionUnitFillsAtItsRate) {
    AdsConfig config = adtest::Scripted();
    // A unit without a format serves whichever one is asked for, as the rewarded and banner loads
    // below show.
    config.units = {{"ca-app-pub-7/any", std::nullopt}};
    config.fillRate = 1.0;
    AdSdk full(config);
    EXPECT_TRUE(LoadFormat(full, AdFormat::Rewarded, "ca-app-pub-7/any").filled);
    EXPECT_TRUE(LoadFormat(full, AdFormat::Banner, "ca-app-pub-7/any").filled);

    config.fillRate = 0.5;
    config.seed = 3;
    AdSdk half(config);
    int filled = 0;
    for (int i = 0; i < 200; ++i) filled += LoadFormat(half, AdFormat::Interstitial, "ca-app-pub-7/any").filled;
    // At a rate of 0.5, 200 loads should fill about 100 times with a standard deviation near 7.
    // The accepted range of 61 to 139 is thus more than five deviations wide on either side, yet
    // still rules out a rate that is ignored.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(AdLoad, ScriptedOutcomeOverridesTheRulesInOrderPerUnit) {
    AdSdk sdk(adtest::Scripted());
    const std::string unit(TestAdUnits::Rewarded);
    // This outcome is tied to one unit, so the load of the unknown unit cannot use it up. That
    // load takes the untied Fill instead, and fills although the normal rules would reject its id.
    sdk.Script().NextLoad(unit, AdScript::LoadOutcome::Fail("Network down.", AdErrorCode::Internal));
    sdk.Script().NextLoad(AdScript::LoadOutcome::Fill());  // any unit: the unknown one below

    auto first = LoadNow<RewardedAd>(sdk, unit);
    ASSERT_FALSE(first.ad);
    EXPECT_EQ(first.error->message, "Network down.");
    EXPECT_EQ(first.error->code, AdErrorCode::Internal);

    auto unknown = LoadNow<RewardedAd>(sdk, "ca-app-pub-unknown/1");
    ASSERT_TRUE(unknown.ad);
    auto after = LoadNow<RewardedAd>(sdk, unit);  // script used up: the rules again
    ASSERT_TRUE(after.ad);
    unknown.ad->Destroy();
    after.ad->Destroy();
    EXPECT_TRUE(sdk.AliveObjects().empty());
}

TEST(AdLoad, ScriptedModeHoldsResultsUntilReleased) {
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    RewardedAd::Load(sdk, std::string(TestAdUnits::Rewarded), AdRequest{},
                     [&](std::shared_ptr<RewardedAd> ad, const std::optional<AdError>&) {
                         rec.Add("loaded");
                         ad->Destroy();
                     });
    InterstitialAd::Load(sdk, "nope", AdRequest{}, [&](auto, const std::optional<AdError>&) { rec.Add("failed"); });
    // Gives a delivery thread time to bring the results, so that the empty list below means they
    // were held and not merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(rec.Events().empty());
    const auto held = sdk.Script().Held();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].kind, AdScript::ReportKind::Loaded);
    EXPECT_EQ(held[1].kind, AdScript::ReportKind::LoadFailed);

    // Released out of order, heard in the order released.
    EXPECT_TRUE(sdk.Script().Release(AdScript::ReportKind::LoadFailed));
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed"});
    // Releasing a kind that is not held returns false and leaves the held "loaded" report for
    // Flush.
    EXPECT_FALSE(sdk.Script().Release(AdScript::ReportKind::Closed));
    sdk.Flush();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"failed", "loaded"}));
    EXPECT_EQ(sdk.Script().HeldCount(), 0u);
}

struct ThreadCase {
    const char* name;
    AdsMode mode;
    int latencyMs;
};

class AdDeliveryThread : public testing::TestWithParam<ThreadCase> {};

// Five reports are expected: init, banner, opened, reward and closed. The load made through
// LoadNow records nothing. Only their number and thread are checked, not their order, since that
// may differ between the modes.
TEST_P(AdDeliveryThread, EveryReportArrivesOnTheSdkThreadNeverTheCallers) {
    AdsConfig config;
    config.mode = GetParam().mode;
    config.loadLatencyMs = GetParam().latencyMs;
    config.rewardedCountdownSeconds = 0;  // the reward comes with the show
    EventRecorder rec;
    AdSdk sdk(config);
    sdk.Initialize([&](const InitializationStatus& s) { rec.Add(s.ready ? "init" : "init-failed"); });
    auto rewarded = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded));
    ASSERT_TRUE(rewarded.ad);
    auto banner = BannerView::Create(sdk, std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Top);
    banner->Loaded().Add([&] { rec.Add("banner"); });
    banner->Load(AdRequest{});
    rewarded.ad->Opened().Add([&] { rec.Add("opened"); });
    rewarded.ad->Closed().Add([&] { rec.Add("closed"); });
    rewarded.ad->Show([&](const Reward&) { rec.Add("reward"); });
    ASSERT_TRUE(sdk.PressClose());
    // Flush lets out what scripted mode holds, and WaitIdle covers live reports that are still
    // waiting for their latency; running both lets one body serve all rows.
    sdk.Flush();
    ASSERT_TRUE(sdk.WaitIdle(std::chrono::seconds(5)));
    ASSERT_TRUE(rec.WaitFor(5));

    auto threads = rec.Threads();
    auto events = rec.Events();
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_NE(threads[i], std::this_thread::get_id()) << events[i];
        EXPECT_EQ(threads[i], sdk.WorkerThread()) << events[i];
    }
    EXPECT_TRUE(sdk.IsInitialized());
    rewarded.ad->Destroy();
    banner->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Ad, AdDeliveryThread,
                         testing::Values(ThreadCase{"Scripted", AdsMode::Scripted, 200},
                                         ThreadCase{"LiveNoLatency", AdsMode::Live, 0},
                                         ThreadCase{"LiveWithLatency", AdsMode::Live, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdLoad, LiveResultsWaitForTheirLatency) {
    AdsConfig config;
    config.loadLatencyMs = 40;
    EventRecorder rec;
    AdSdk sdk(config);
    // Taken before Load, so the measured time includes the whole latency. Only a lower bound is
    // checked, because a busy machine may deliver later.
    const auto start = std::chrono::steady_clock::now();
    InterstitialAd::Load(sdk, std::string(TestAdUnits::Interstitial), AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) {
                             rec.Add("loaded");
                             ad->Destroy();
                         });
    ASSERT_TRUE(rec.WaitFor(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(AdLoad, StaticLoadUsesTheCurrentSdk) {
    {
        EventRecorder rec;
        AdSdk sdk(adtest::Scripted());
        AdSdk::SetCurrent(&sdk);
        InterstitialAd::Load(std::string(TestAdUnits::Interstitial), AdRequest{},
                             [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) {
                                 rec.Add("loaded");
                                 ad->Destroy();
                             });
        sdk.Flush();
        EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
        auto banner = BannerView::Create(std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Top);
        ASSERT_TRUE(banner);
        banner->Destroy();
        EXPECT_TRUE(sdk.AliveObjects().empty());
    }
    // The SDK that went away is no longer current.
    EXPECT_EQ(AdSdk::Current(), nullptr);
    // Create does not reject an unknown id, as LoadFormat's banner cases rely on, so the null here
    // comes from there being no current SDK.
    EXPECT_EQ(BannerView::Create("x", AdSize::Banner(), AdPosition::Top), nullptr);
}
