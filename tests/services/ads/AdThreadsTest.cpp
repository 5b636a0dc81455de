/*
 * Puts thirty rewarded ads through load, show, close, destroy and reload, with the held ad shared
 * between two threads through one mutex. The main loop copies the held ad, shows it when it can,
 * ticks the SDK and presses close once the countdown is over. The Closed handler then drops and
 * destroys that ad and loads the next, so each close feeds the next show. The loop ends at thirty
 * closes or after twenty seconds, and only then are the totals and leftovers checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "services/ads/AdSdk.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;

// The owner's pattern: the SDK's thread stores, destroys and reloads the held
// ad while the main thread polls can-show every frame and shows it. Run
// under ThreadSanitizer this is the check that the SDK's side is sound.
TEST(AdThreads, MainThreadPollsWhileTheSdkThreadDestroysAndReloads) {
    constexpr int kShows = 30;
    std::mutex mutex;
    std::shared_ptr<RewardedAd> held;
    std::atomic<int> rewards{0};
    std::atomic<int> closes{0};
    std::function<void()> load;

    AdsConfig config;
    config.loadLatencyMs = 0;
    config.eventLatencyMs = 0;
    config.rewardedCountdownSeconds = 0.05f;
    AdSdk sdk(config);
    // A named std::function, because the Closed handler below has to call it again for the next
    // ad.
    load = [&] {
        RewardedAd::Load(sdk, std::string(TestAdUnits::Rewarded), AdRequest{},
                         [&](std::shared_ptr<RewardedAd> ad, const std::optional<AdError>&) {
                             std::lock_guard lock(mutex);
                             held = std::move(ad);
                         });
    };
    load();

    const ScreenMetrics screen = ScreenMetrics::ForSize(1080, 1920);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int shows = 0;
    while (closes.load() < kShows && std::chrono::steady_clock::now() < deadline) {
        std::shared_ptr<RewardedAd> ad;
        {
            std::lock_guard lock(mutex);
            // The copy keeps the ad alive through this pass even if the handler resets held
            // meanwhile.
            ad = held;
        }
        if (shows < kShows && ad && ad->CanShow()) {
            // Captures a raw pointer so that the handler itself does not keep the ad alive.
            ad->Closed().Add([&, raw = ad.get()] {
                {
                    std::lock_guard lock(mutex);
                    // Clears the slot only if it still holds this ad, so a newer one would stay.
                    if (held.get() == raw) held.reset();
                }
                raw->Destroy();
                closes.fetch_add(1);
                load();
            });
            ad->Show([&](const Reward&) { rewards.fetch_add(1); });
            ++shows;
        }
        sdk.Tick(0.02f);
        const AdPresentation shown = sdk.Presentation(screen);
        if (shown.fullScreen && shown.fullScreen->secondsLeft <= 0) {
            EXPECT_TRUE(sdk.PressClose());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last handler counts its close before it loads again, so the loop can end while that load
    // is still running. Waiting here lets the 31st ad arrive in held, where it is destroyed by
    // hand.
    ASSERT_TRUE(sdk.WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(closes.load(), kShows);
    EXPECT_EQ(rewards.load(), kShows);
    {
        std::lock_guard lock(mutex);
        ASSERT_TRUE(held);
        held->Destroy();
    }
    EXPECT_EQ(sdk.MisuseCount(), 0u);
    EXPECT_TRUE(sdk.AliveObjects().empty());
}
