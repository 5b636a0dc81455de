#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EventRecorder.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/Allocations.h"
#include "services/ads/AdSdk.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;
using namespace std::chrono_literals;

// A build without threads (the browser's) has the frame loop deliver the
// SDK's reports through Pump, on the main thread, once they are due.
namespace {

AdsConfig Threadless(int latencyMs) {
    AdsConfig config;
    config.reportThread = false;
    config.loadLatencyMs = latencyMs;
    config.eventLatencyMs = 0;
    config.rewardedCountdownSeconds = 0;  // the reward comes with the show
    config.seed = 3;
    return config;
}

TEST(AdPump, ReportsArriveOnlyFromPumpOnceDueAndOnTheCallersThread) {
    EventRecorder rec;
    AdSdk sdk(Threadless(30));
    std::shared_ptr<RewardedAd> ad;
    const auto asked = std::chrono::steady_clock::now();
    sdk.Initialize([&](const InitializationStatus&) { rec.Add("init"); });
    RewardedAd::Load(sdk, std::string(TestAdUnits::Rewarded), AdRequest{},
                     [&](std::shared_ptr<RewardedAd> loaded, const std::optional<AdError>&) {
                         rec.Add("loaded");
                         ad = std::move(loaded);
                     });
    std::this_thread::sleep_for(10ms);
    sdk.Pump();
    // A busy machine may oversleep past the latency, and then they were due.
    if (std::chrono::steady_clock::now() - asked < 30ms)
        EXPECT_TRUE(rec.Events().empty());  // not due yet, and no thread brought them

    std::this_thread::sleep_for(40ms);
    sdk.Pump();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"init", "loaded"}));
    ASSERT_TRUE(ad);
    ad->Closed().Add([&] { rec.Add("closed"); });
    ad->Show([&](const Reward&) { rec.Add("reward"); });
    ASSERT_TRUE(sdk.PressClose());
    sdk.Pump();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"init", "loaded", "reward", "closed"}));
    EXPECT_TRUE(rec.AllOn(std::this_thread::get_id()));
    ad->Destroy();
    EXPECT_EQ(sdk.MisuseCount(), 0u);
}

TEST(AdPump, AReportPostedWhilePumpingWaitsForTheNextPump) {
    EventRecorder rec;
    AdSdk sdk(Threadless(0));
    // Each answer asks again at once: one round a frame, never a loop.
    std::function<void()> load = [&] {
        InterstitialAd::Load(sdk, std::string(TestAdUnits::Interstitial), AdRequest{},
                             [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) {
                                 rec.Add("loaded");
                                 ad->Destroy();
                                 load();
                             });
    };
    load();
    for (size_t frame = 1; frame <= 3; ++frame) {
        sdk.Pump();
        EXPECT_EQ(rec.Events().size(), frame);
    }
}

TEST(AdPump, WaitingCallsDeliverThemselvesAndRefuseFromInsideAReport) {
    AdsConfig config = Threadless(20);
    EventRecorder rec;
    AdSdk sdk(config);
    InterstitialAd::Load(sdk, std::string(TestAdUnits::Interstitial), AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) {
                             rec.Add("loaded");
                             sdk.Flush();  // would wait for itself
                             ad->Destroy();
                         });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sdk.WaitIdle(2s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(sdk.MisuseCount(), 1u);

    // A report not due before the deadline is not waited for. (Due in ten
    // seconds, so that a busy machine pausing this test cannot make it due.)
    AdSdk slow(Threadless(10000));
    InterstitialAd::Load(slow, std::string(TestAdUnits::Interstitial), AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) { ad->Destroy(); });
    EXPECT_FALSE(slow.WaitIdle(1ms));

    AdsConfig scripted = Threadless(0);
    scripted.mode = AdsMode::Scripted;
    AdSdk held(scripted);
    held.Initialize([&](const InitializationStatus&) { rec.Add("init"); });
    held.Flush();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "init"}));
}

}  // namespace

// The overlay flushes the SDK every frame of a scripted run: with nothing due
// that must cost no heap allocation, threaded or not.
TEST(AdPump, AFlushWithNothingDueAllocatesNothing) {
    if (!test_support::CountsAllocations()) GTEST_SKIP() << "this build does not count allocations";
    for (bool thread : {false, true}) {
        AdsConfig config = Threadless(0);
        config.reportThread = thread;
        AdSdk sdk(config);
        sdk.Initialize([](const InitializationStatus&) {});
        sdk.Flush();
        const long long before = engine::HeapCounter::Allocations();
        for (int frame = 0; frame < 100; ++frame) sdk.Flush();
        EXPECT_EQ(engine::HeapCounter::Allocations() - before, 0) << (thread ? "with" : "without") << " a thread";
    }
}
