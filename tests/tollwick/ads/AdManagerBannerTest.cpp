// Banners: size and position from the settings, and the scene rule.

#include "AdsWorld.h"
#include "services/ads/AdSize.h"

using namespace adsworld;
using services::ads::AdPosition;
using services::ads::AdSize;

namespace {

// Checks the banner the ad manager holds against the stored settings. One suite stores a size
// number with a fixed position and compares the held banner with the SDK's size for it. The other
// replays a list of steps, each a scene load or a disable call, and after each compares the held
// banner, the banners made so far and what the SDK presents. Settings are written before the
// engine starts, and the SDK's held reports are released before a freshly loaded banner is looked
// for on screen.
struct SizeCase {
    const char* name;
    int stored;
    AdSize expected;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class BannerSizes : public AdsWorld, public testing::WithParamInterface<SizeCase> {};

}  // namespace

TEST_P(BannerSizes, StoredSizeGivesTheSdkSize) {
    const SizeCase& c = GetParam();
    // Position 4 is the same in each case, so only the size varies; it has to come out as
    // BottomLeft.
    WriteGameWorld({{"bannerSize", c.stored}, {"bannerPosition", 4}});
    MakeSdk();
    StartEngine();
    EnterGame();
    const auto& banner = Manager().BannerViewHeld();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Size(), c.expected);
    EXPECT_EQ(banner->Position(), AdPosition::BottomLeft);
    sdk_->Script().ReleaseAll();
    EXPECT_EQ(sdk_->Presentation({1080, 1920, 3}).banners.size(), 1u) << "a loaded banner is on screen";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BannerSizes,
    testing::Values(SizeCase{"Adaptive", 0, AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth)},
                    SizeCase{"Banner", 1, AdSize::Banner()}, SizeCase{"IABBanner", 2, AdSize::IABBanner()},
                    SizeCase{"MediumRectangle", 3, AdSize::MediumRectangle()},
                    SizeCase{"Leaderboard", 4, AdSize::Leaderboard()},
                    SizeCase{"UnknownSevenIsAdaptive", 7,
                             AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth)},
                    SizeCase{"NegativeIsAdaptive", -1, AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth)}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

namespace {

// "disable" calls DisableBannerAds; any other step loads that scene.
struct SceneStep {
    std::string action;
    bool bannerHeld;
    int bannersMade;  // banner objects created so far
};

struct BannerSceneCase {
    const char* name;
    bool everyScene;
    std::vector<SceneStep> steps;
};

inline void PrintTo(const BannerSceneCase& c, std::ostream* os) { *os << c.name; }

class BannerScenes : public AdsWorld, public testing::WithParamInterface<BannerSceneCase> {};

}  // namespace

TEST_P(BannerScenes, FollowTheSceneRule) {
    const BannerSceneCase& c = GetParam();
    WriteGameWorld({{"displayBannerdOnEveryScene", c.everyScene}});
    MakeSdk();
    StartEngine();
    Load("Start");
    // Shared pointers keep banners alive after the manager lets go of them. That allows
    // IsDestroyed to be asked later, and it stops a new banner from reusing an old address and
    // passing for the same one.
    std::vector<std::shared_ptr<services::ads::BannerView>> seen;
    for (const SceneStep& step : c.steps) {
        SCOPED_TRACE(step.action);
        if (step.action == "disable") {
            AdmobAdManager::DisableBannerAds();
        } else {
            Load(step.action);
            sdk_->Script().ReleaseAll();
        }
        const auto& banner = Manager().BannerViewHeld();
        EXPECT_EQ(banner != nullptr, step.bannerHeld);
        // Only a change from the last banner counts: one kept from Game to Arena leaves the total
        // at 1, while a new one after Shop makes it 2.
        if (banner && (seen.empty() || seen.back() != banner)) seen.push_back(banner);
        EXPECT_EQ(static_cast<int>(seen.size()), step.bannersMade);
        // The ones let go are destroyed, the held one is not.
        for (const auto& b : seen) EXPECT_EQ(b->IsDestroyed(), b != banner);
        EXPECT_EQ(sdk_->Presentation({1080, 1920, 3}).banners.size(), banner ? 1u : 0u);
    }
}

// In the last case the disable call leaves the banner up, and the listed scene Arena keeps it.
// Shop destroys it, and Game then makes no new one, so the total stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BannerScenes,
    testing::Values(
        BannerSceneCase{"TwoListedScenesKeepOneBanner", false, {{"Game", true, 1}, {"Arena", true, 1}}},
        BannerSceneCase{"AnUnlistedSceneDestroysItAndTheNextListedMakesANewOne",
                        false,
                        {{"Game", true, 1}, {"Shop", false, 1}, {"Start", false, 1}, {"Arena", true, 2}}},
        BannerSceneCase{"OnEverySceneItStays", true, {{"Game", true, 1}, {"Shop", true, 1}, {"Arena", true, 1}}},
        BannerSceneCase{
            "DisabledKeepsTheBannerUntilASceneWithoutOne",
            false,
            {{"Game", true, 1}, {"disable", true, 1}, {"Arena", true, 1}, {"Shop", false, 1}, {"Game", false, 1}}}),
    [](const testing::TestParamInfo<BannerSceneCase>& info) { return std::string(info.param.name); });
