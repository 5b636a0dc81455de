/*
 * Takes one scripted SDK through loading, showing and removing a banner and an interstitial,
 * asking after each step whether ScreenRevision moved. Loads and idle ticks must leave it alone.
 */
#include <gtest/gtest.h>

#include "AdTestSupport.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;

// A drawer redraws only when the revision moves, so it must move with every
// change on screen and stay put otherwise.
TEST(AdScreenRevision, MovesWithEveryChangeOnScreenAndOnlyThen) {
    AdSdk sdk(adtest::Scripted());
    uint64_t last = sdk.ScreenRevision();
    // Compares with the revision seen by the previous call and then stores the new one, so each
    // check covers only the steps since the last. An extra call in between would swallow a change
    // and make the next check fail.
    const auto changed = [&] {
        const uint64_t now = sdk.ScreenRevision();
        const bool moved = now != last;
        last = now;
        return moved;
    };

    auto banner = BannerView::Create(sdk, std::string(TestAdUnits::Banner), AdSize::Banner(), AdPosition::Top);
    banner->Load(AdRequest{});
    EXPECT_FALSE(changed()) << "nothing on screen until it has loaded";
    sdk.Flush();
    EXPECT_TRUE(changed()) << "banner shown";

    auto ad = adtest::LoadNow<InterstitialAd>(sdk, std::string(TestAdUnits::Interstitial)).ad;
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(changed());
    sdk.Tick(0.1f);
    EXPECT_FALSE(changed()) << "a tick with nothing shown changes nothing";
    ad->Show();
    EXPECT_TRUE(changed()) << "card up";
    sdk.Tick(0.1f);
    EXPECT_FALSE(changed()) << "the close control was already there";
    EXPECT_TRUE(sdk.PressClose());
    EXPECT_TRUE(changed()) << "card gone";
    banner->Destroy();
    EXPECT_TRUE(changed()) << "banner gone";
    ad->Destroy();
    sdk.Flush();
}
