/*
 * Checks the accounts the SDK keeps of its ads: which objects are alive, and which calls were
 * misuse. A full-screen ad enters the books when its load succeeds and a banner when it is
 * created; both leave them on Destroy. Wrong calls do not throw: they add to a misuse list, and
 * the tests that capture the log find them there as errors too. Results and reports are held by a
 * script until LoadNow, Flush or Release lets them through, so a test can destroy an ad or end the
 * SDK at an exact point between a call and its answer.
 */
#include <gtest/gtest.h>

#include "AdTestSupport.h"
#include "EventRecorder.h"
#include "engine/core/Log.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;
using adtest::LoadNow;

namespace {

// Makes one object of the format; returns its destroy and is-destroyed.
struct Made {
    // The ad's type is hidden behind these two calls, so one test body can serve all three formats
    // although their classes differ.
    std::function<void()> destroy;
    std::function<bool()> destroyed;
    uint64_t id = 0;
};

Made Make(AdSdk& sdk, AdFormat format) {
    if (format == AdFormat::Interstitial) {
        auto ad = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
        // The lambdas hold the shared pointer by value, so the ad lives on after this function
        // returns and can be destroyed a second time through it.
        return {[ad] { ad->Destroy(); }, [ad] { return ad->IsDestroyed(); }, ad->Id()};
    }
    if (format == AdFormat::Rewarded) {
        auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
        return {[ad] { ad->Destroy(); }, [ad] { return ad->IsDestroyed(); }, ad->Id()};
    }
    // A banner is on the books from its creation, so it needs no load here, unlike the two formats
    // above.
    auto banner = BannerView::Create(sdk, std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Top);
    return {[banner] { banner->Destroy(); }, [banner] { return banner->IsDestroyed(); }, banner->Id()};
}

}  // namespace

class AdDestroyTwice : public testing::TestWithParam<AdFormat> {};

TEST_P(AdDestroyTwice, IsCountedAndLoggedAsAnError) {
    engine::LogCapture log;
    AdSdk sdk(adtest::Scripted());
    Made made = Make(sdk, GetParam());
    ASSERT_EQ(sdk.AliveObjects().size(), 1u);
    EXPECT_FALSE(made.destroyed());
    made.destroy();
    EXPECT_TRUE(made.destroyed());
    // The first destroy is the proper end of an ad and must leave no mark; only then does the
    // count of one below belong to the second.
    EXPECT_EQ(sdk.MisuseCount(), 0u);
    EXPECT_TRUE(sdk.AliveObjects().empty());

    made.destroy();
    ASSERT_EQ(sdk.MisuseCount(), 1u);
    EXPECT_NE(sdk.Misuses()[0].find("destroyed twice"), std::string::npos) << sdk.Misuses()[0];
    // The message has to carry the id, so that a reader of the log can tell which of several ads
    // was destroyed twice.
    EXPECT_NE(sdk.Misuses()[0].find(std::to_string(made.id)), std::string::npos) << sdk.Misuses()[0];
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(sdk.Misuses()[0]));
}

INSTANTIATE_TEST_SUITE_P(Ad, AdDestroyTwice,
                         testing::Values(AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner),
                         [](const auto& info) { return std::string(AdFormatName(info.param)); });

TEST(AdBooks, LeakCheckListsWhatIsStillAlive) {
    AdSdk sdk(adtest::Scripted());
    auto rewarded = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    auto interstitial = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    auto banner = BannerView::Create(sdk, "ca-app-pub-1/banner", AdSize::Leaderboard(), AdPosition::Bottom);
    interstitial->Destroy();
    // Taken after the middle one of three objects is gone: the list keeps the order of creation,
    // so the rewarded ad comes first and the banner second.
    const auto alive = sdk.AliveObjects();
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0].id, rewarded->Id());
    EXPECT_EQ(alive[0].format, AdFormat::Rewarded);
    EXPECT_EQ(alive[0].unitId, TestAdUnits::Rewarded);
    EXPECT_EQ(alive[1].id, banner->Id());
    EXPECT_EQ(alive[1].format, AdFormat::Banner);
    EXPECT_EQ(alive[1].unitId, "ca-app-pub-1/banner");
    // A failed load makes nothing that would need destroying.
    EXPECT_FALSE(LoadNow<RewardedAd>(sdk, "unknown").ad);
    // The failed load above gave back no ad, so the books must still show the same two entries.
    EXPECT_EQ(sdk.AliveObjects().size(), 2u);
    rewarded->Destroy();
    banner->Destroy();
    EXPECT_TRUE(sdk.AliveObjects().empty());
}

TEST(AdBooks, UsingADestroyedAdIsMisuseAndStillAnswers) {
    engine::LogCapture log;
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    ad->FailedToShow().Add(
        [&](const AdError& e) { rec.Add(e.code == AdErrorCode::AdDestroyed ? "destroyed" : "other"); });
    ad->Destroy();
    // Asking is harmless: the game polls this every frame while the SDK's
    // thread may be destroying the ad it holds.
    EXPECT_FALSE(ad->CanShow());
    EXPECT_EQ(sdk.MisuseCount(), 0u);

    // Show on a destroyed ad still answers: its failure handler, added before the destroy, gets
    // AdDestroyed. The game therefore hears an end to each show it asks for and is not left
    // waiting.
    ad->Show([](const Reward&) {});
    sdk.Flush();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"destroyed"});
    ASSERT_EQ(sdk.MisuseCount(), 1u);
    EXPECT_NE(sdk.Misuses()[0].find("show of destroyed rewarded ad"), std::string::npos);
    // The refused show must not have put up an overlay, which would take the player's taps with no
    // ad to close.
    EXPECT_FALSE(sdk.SwallowsTaps());

    auto banner = BannerView::Create(sdk, std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Top);
    banner->Destroy();
    banner->Load(AdRequest{});
    sdk.Flush();
    ASSERT_EQ(sdk.MisuseCount(), 2u);
    EXPECT_NE(sdk.Misuses()[1].find("load of destroyed banner"), std::string::npos);
    // Each misuse is logged once as an error, so the two counts agree.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2u);
}

TEST(AdBooks, ALoadWithoutCallbackIsMisuse) {
    AdSdk sdk(adtest::Scripted());
    InterstitialAd::Load(sdk, std::string(TestAdUnits::Interstitial), AdRequest{}, nullptr);
    EXPECT_EQ(sdk.MisuseCount(), 1u);
    // The load is turned away before a result is prepared; one left in the script would have
    // nobody to go to.
    EXPECT_EQ(sdk.Script().HeldCount(), 0u);
}

TEST(AdBooks, ARewardReportedAfterTheCloseStillArrivesOnceTheAdIsDestroyed) {
    // The owner destroys the ad in its closed handler, on the SDK's thread;
    // the reward that comes after belongs to a show that really happened.
    EventRecorder rec;
    AdsConfig config = adtest::Scripted();
    // Shortens the countdown so that a single tick of one second earns the reward.
    config.rewardedCountdownSeconds = 1;
    AdSdk sdk(config);
    auto ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
    // A raw pointer is captured because the ad owns its handlers: a shared pointer stored in one
    // of them would keep the ad alive through itself.
    ad->Closed().Add([&rec, raw = ad.get()] {
        rec.Add("closed");
        raw->Destroy();
    });
    ad->Show([&](const Reward&) { rec.Add("reward"); });
    sdk.Tick(1);
    sdk.PressClose();
    // Release returns true when a report of that kind was waiting. The closed handler has run by
    // the time it returns, so the ad is already destroyed before the reward is let through.
    EXPECT_TRUE(sdk.Script().Release(AdScript::ReportKind::Closed));
    EXPECT_TRUE(ad->IsDestroyed());
    EXPECT_TRUE(sdk.Script().Release(AdScript::ReportKind::Reward));
    sdk.Flush();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"closed", "reward"}));
    EXPECT_EQ(sdk.MisuseCount(), 0u);
}

TEST(AdBooks, DestroyedOnScreenTakesTheOverlayAwayWithoutAClose) {
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    auto ad = LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    ad->Closed().Add([&] { rec.Add("closed"); });
    ad->Show();
    EXPECT_TRUE(sdk.SwallowsTaps());
    ad->Destroy();
    // The overlay goes within the call, with no Flush, so the game has its taps back at once.
    EXPECT_FALSE(sdk.SwallowsTaps());
    EXPECT_FALSE(sdk.PressClose());
    // Lets anything still queued come through, so that the empty list below proves there was no
    // closed event and not just a late one.
    sdk.Flush();
    EXPECT_TRUE(rec.Events().empty());
}

// The inner scope ends the SDK while one ad is held outside and a second load is still waiting.
// The waiting load must get neither an ad nor an error, and every later call on the held ad must
// return without the SDK.
TEST(AdBooks, AdsThatOutliveTheSdkFindItShutDown) {
    std::shared_ptr<RewardedAd> ad;
    {
        AdSdk sdk(adtest::Scripted());
        ad = LoadNow<RewardedAd>(sdk, std::string(TestAdUnits::Rewarded)).ad;
        RewardedAd::Load(
            sdk, std::string(TestAdUnits::Rewarded), AdRequest{},
            [](std::shared_ptr<RewardedAd>, const std::optional<AdError>&) { FAIL() << "delivered after shutdown"; });
    }
    EXPECT_FALSE(ad->CanShow());
    ad->Show([](const Reward&) {});
    ad->Destroy();
    EXPECT_TRUE(ad->IsDestroyed());
}

// Flush waits for the SDK's thread, and load callbacks run on that thread, so a Flush from inside
// one would wait for itself. It returns at once instead and counts as misuse; the outer Flush
// comes from the test's thread and works as usual.
TEST(AdBooks, FlushFromTheSdkThreadIsRefusedInsteadOfHanging) {
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    InterstitialAd::Load(sdk, std::string(TestAdUnits::Interstitial), AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) {
                             sdk.Flush();
                             rec.Add("returned");
                             ad->Destroy();
                         });
    sdk.Flush();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"returned"});
    EXPECT_EQ(sdk.MisuseCount(), 1u);
}

// The SDK makes a destroyed ad that nobody holds any more again for the next
// load, so a load takes no new memory; an ad still held, or dropped without a
// destroy (a leak the books must keep showing), is left as it is.
struct LastAd {
    // The name only labels a failure. The next two flags say what is done to the first ad, and the
    // last whether the following load should hand out the same object.
    const char* name;
    bool destroy;
    bool keep;
    bool madeAgain;
};

TEST(AdBooks, OnlyADestroyedAdNobodyHoldsIsMadeAgain) {
    const std::string unit(TestAdUnits::Rewarded);
    const LastAd cases[] = {
        {"destroyed and dropped", true, false, true},
        {"destroyed, still held", true, true, false},
        {"dropped without a destroy", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own SDK, so that an ad left over from one case cannot be handed out
        // in the next.
        AdSdk sdk(adtest::Scripted());
        auto first = LoadNow<RewardedAd>(sdk, unit).ad;
        ASSERT_NE(first, nullptr);
        // Leaves a handler on the old ad; if the object is used again, the count of zero below
        // shows that it was removed.
        first->Opened().Add([] {});
        const uint64_t firstId = first->Id();
        const RewardedAd* firstObject = first.get();  // the SDK keeps every ad it made alive
        if (c.destroy) first->Destroy();
        // The second reference is taken before the first is dropped, so in the held case the ad
        // has an owner at every moment.
        const std::shared_ptr<RewardedAd> kept = c.keep ? first : nullptr;
        first.reset();

        const auto next = LoadNow<RewardedAd>(sdk, unit).ad;
        ASSERT_NE(next, nullptr);
        // Comparing addresses is sound because the old object still exists: a separate new ad
        // cannot have been given the same memory.
        EXPECT_EQ(next.get() == firstObject, c.madeAgain);
        // Whichever object it is, it is a new ad: its own id, showable, no handlers.
        EXPECT_NE(next->Id(), firstId);
        EXPECT_TRUE(next->CanShow());
        EXPECT_FALSE(next->IsDestroyed());
        EXPECT_EQ(next->Opened().Count(), 0u);
        EXPECT_EQ(next->UnitId(), unit);
        if (kept) {
            // The old holder must still see its own ad, with the old id and still destroyed, and
            // not the new one.
            EXPECT_EQ(kept->Id(), firstId);
            EXPECT_TRUE(kept->IsDestroyed());
        }
        std::vector<uint64_t> alive;
        for (const auto& object : sdk.AliveObjects()) alive.push_back(object.id);
        std::vector<uint64_t> expected{next->Id()};
        // The ad dropped without a destroy is still alive on the books and older than the new one,
        // so the expected list is the first id followed by the next.
        if (!c.destroy) expected.insert(expected.begin(), firstId);
        EXPECT_EQ(alive, expected);
        next->Destroy();
        // Holds in the leaking case too: a leak shows in the list of living objects and is not
        // counted as misuse.
        EXPECT_EQ(sdk.MisuseCount(), 0u);
    }
}
