/*
 * Checks where a banner ad lands on the screen, when it appears and goes, and how a bad size or
 * position is reported. Each test builds an AdSdk on the scripted config, creates a BannerView,
 * calls Load and then Flush, because the result of a load is held until the flush delivers it.
 * What the player would see is read back through Presentation as pixel rectangles for a given
 * screen. Where events matter, handlers added before Load write them to an EventRecorder.
 */
#include <gtest/gtest.h>

#include "AdTestSupport.h"
#include "EventRecorder.h"
#include "services/ads/BannerView.h"
#include "services/ads/TestAdUnits.h"

using namespace services::ads;

namespace {

const std::string kBannerUnit(TestAdUnits::Banner);

}  // namespace

// One screen, size and position with the pixel rectangle they must give. The name becomes part of
// the test's name, so it must be unique and plain letters or digits.
struct RectCase {
    const char* name;
    // Width, height, pixels per dp, then the space kept free at the top and at the bottom: with 90
    // and 60, a top banner starts at y 90 and a bottom one ends at 1860.
    ScreenMetrics screen;
    AdSize size;
    AdPosition position;
    PixelRect rect;
    // False when the ad is wider than the screen: it stays centred and runs off both sides instead
    // of being shrunk.
    bool fits;
};

class AdBannerRect : public testing::TestWithParam<RectCase> {};

TEST_P(AdBannerRect, FollowsSizeAndPositionOnTheScreen) {
    const RectCase& p = GetParam();
    AdSdk sdk(adtest::Scripted());
    auto banner = BannerView::Create(sdk, kBannerUnit, p.size, p.position);
    banner->Load(AdRequest{});
    sdk.Flush();
    const AdPresentation shown = sdk.Presentation(p.screen);
    // An ASSERT, because the lines below index the first banner.
    ASSERT_EQ(shown.banners.size(), 1u);
    EXPECT_EQ(shown.banners[0].rect, p.rect) << shown.banners[0].rect.x << "," << shown.banners[0].rect.y << " "
                                             << shown.banners[0].rect.width << "x" << shown.banners[0].rect.height;
    EXPECT_EQ(shown.banners[0].fitsScreen, p.fits);
    EXPECT_EQ(shown.banners[0].bannerId, banner->Id());
    EXPECT_TRUE(shown.banners[0].testAd);
    EXPECT_FALSE(shown.swallowsTaps);  // a banner leaves the game its taps
    banner->Destroy();
}

// A 1080 x 1920 phone has 3 pixels per dp: the standard banner is 960 x 150.
const ScreenMetrics kPortrait = ScreenMetrics::ForSize(1080, 1920);
const ScreenMetrics kLandscape = ScreenMetrics::ForSize(1920, 1080);
const ScreenMetrics kTablet{2560, 1600, 2.0f};

// Sizes are dp times the scale, and the space left over is halved to centre: 320 x 3 = 960, (1080
// - 960) / 2 = 60, and at the bottom 1920 - 150 = 1770. The 1404 wide banner gives (1080 - 1404) /
// 2 = -162. On the tablet (2560 - 1456) / 2 = 552.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdBannerRect,
    testing::Values(
        RectCase{"Top", kPortrait, AdSize::Banner(), AdPosition::Top, {60, 0, 960, 150}, true},
        RectCase{"Bottom", kPortrait, AdSize::Banner(), AdPosition::Bottom, {60, 1770, 960, 150}, true},
        RectCase{"BottomAboveAHomeBar",
                 {1080, 1920, 3.0f, 90, 60},
                 AdSize::Banner(),
                 AdPosition::Bottom,
                 {60, 1710, 960, 150},
                 true},
        RectCase{
            "TopUnderANotch", {1080, 1920, 3.0f, 90, 60}, AdSize::Banner(), AdPosition::Top, {60, 90, 960, 150}, true},
        RectCase{"TopLeft", kPortrait, AdSize::Banner(), AdPosition::TopLeft, {0, 0, 960, 150}, true},
        RectCase{"TopRight", kPortrait, AdSize::Banner(), AdPosition::TopRight, {120, 0, 960, 150}, true},
        RectCase{"BottomLeft", kPortrait, AdSize::Banner(), AdPosition::BottomLeft, {0, 1770, 960, 150}, true},
        RectCase{"BottomRight", kPortrait, AdSize::Banner(), AdPosition::BottomRight, {120, 1770, 960, 150}, true},
        RectCase{"MediumRectangleCenter",
                 kPortrait,
                 AdSize::MediumRectangle(),
                 AdPosition::Center,
                 {90, 585, 900, 750},
                 true},
        RectCase{
            "IABBannerTooWideForAPhone", kPortrait, AdSize::IABBanner(), AdPosition::Top, {-162, 0, 1404, 180}, false},
        RectCase{"LeaderboardOnATablet", kTablet, AdSize::Leaderboard(), AdPosition::Top, {552, 0, 1456, 180}, true},
        RectCase{"AdaptiveFullWidthPortrait",
                 kPortrait,
                 AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth),
                 AdPosition::Top,
                 {0, 0, 1080, 168},
                 true},
        RectCase{"AdaptiveFullWidthLandscape",
                 kLandscape,
                 AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth),
                 AdPosition::Bottom,
                 {0, 864, 1920, 216},
                 true},
        RectCase{"AdaptiveGivenWidth",
                 kPortrait,
                 AdSize::AnchoredAdaptive(AdSize::Orientation::Portrait, 320),
                 AdPosition::Bottom,
                 {60, 1770, 960, 150},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdBanner, ShowsOnceLoadedAndGoesWhenDestroyed) {
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    auto banner = BannerView::Create(sdk, kBannerUnit, AdSize::Banner(), AdPosition::Bottom);
    banner->Loaded().Add([&] { rec.Add("loaded"); });
    banner->Load(AdRequest{});
    EXPECT_TRUE(sdk.Presentation(kPortrait).banners.empty());  // the result is still held
    sdk.Flush();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(sdk.Presentation(kPortrait).banners.size(), 1u);

    banner->Load(AdRequest{});  // a refresh keeps the old ad up meanwhile
    EXPECT_EQ(sdk.Presentation(kPortrait).banners.size(), 1u);
    // The refresh is delivered first, so the empty screen below is the work of Destroy alone.
    sdk.Flush();
    banner->Destroy();
    EXPECT_TRUE(sdk.Presentation(kPortrait).banners.empty());
}

// Destroy falls between Load and Flush, so the flush meets a result whose banner is gone. It must
// be dropped without an event, and this order of calls does not count as misuse.
TEST(AdBanner, DestroyedBeforeItsResultHearsNothingAndNeverShows) {
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    auto banner = BannerView::Create(sdk, kBannerUnit, AdSize::Banner(), AdPosition::Bottom);
    banner->Loaded().Add([&] { rec.Add("loaded"); });
    banner->Load(AdRequest{});
    banner->Destroy();
    sdk.Flush();
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_TRUE(sdk.Presentation(kPortrait).banners.empty());
    EXPECT_EQ(sdk.MisuseCount(), 0u);
}

struct BadBanner {
    const char* name;
    AdSize size;
    // An int, so that a case can hold a value outside the enum; the test casts it.
    int position;
    const char* inMessage;
};

class AdBannerLoadFails : public testing::TestWithParam<BadBanner> {};

// Create accepts the bad value, and the failure comes later as a report of Load. Loaded is
// recorded too, so a load that wrongly succeeded would show up among the events.
TEST_P(AdBannerLoadFails, WithAMessageAndNothingOnScreen) {
    const BadBanner& p = GetParam();
    EventRecorder rec;
    AdSdk sdk(adtest::Scripted());
    auto banner = BannerView::Create(sdk, kBannerUnit, p.size, static_cast<AdPosition>(p.position));
    banner->Loaded().Add([&] { rec.Add("loaded"); });
    banner->LoadFailed().Add([&](const AdError& e) {
        rec.Add(e.code == AdErrorCode::InvalidRequest ? e.message : "wrong code: " + e.message);
    });
    banner->Load(AdRequest{});
    sdk.Flush();
    const auto events = rec.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(p.inMessage), std::string::npos) << events[0];
    EXPECT_TRUE(sdk.Presentation(kPortrait).banners.empty());
    banner->Destroy();
}

// The size cases use position 0, a valid one, so that only the size is at fault.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdBannerLoadFails,
    testing::Values(BadBanner{"PositionOutOfRange", AdSize::Banner(), 9, "Banner position 9 is not one of 0 to 6."},
                    BadBanner{"NegativePosition", AdSize::Banner(), -1, "Banner position -1"},
                    BadBanner{"ZeroSize", AdSize::Fixed(0, 50), 0, "size is not valid"},
                    BadBanner{"AdaptiveWithoutWidth", AdSize::CurrentOrientationAnchoredAdaptive(0), 0,
                              "size is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });
