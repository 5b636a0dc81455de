// The manager's start-up, load rules, unit ids and banners.

#include "AdsWorld.h"
#include "services/ads/AdSize.h"

using namespace adsworld;
using Kind = services::ads::AdScript::ReportKind;
using services::ads::AdScript;
using services::ads::AdSize;
using services::ads::TestAdUnits;

namespace {

// Covers when the ad manager comes into being, when it asks the SDK for ads and which unit ids it
// asks with. Tests write settings and scenes first, then make the SDK, start the engine and load
// scenes. Results wait in the SDK's script until they are released, so a test can look at the
// manager while a load is in flight, with HeldFor counting what waits for a unit. A scripted
// failure has to be queued before the scene load that asks for that ad.
class AdLoad : public AdsWorld {};

}  // namespace

TEST_F(AdLoad, NoManagerBeforeAHighEnoughSceneThenExactlyOne) {
    // With 2 stored, Start and Game come too early and Arena is the first scene that makes a
    // manager.
    WriteGameWorld({{"initializationScene", 2}});
    MakeSdk();
    StartEngine();
    Load("Start");
    Load("Game");
    EXPECT_EQ(AdmobAdManager::Current(), nullptr);
    Load("Arena");
    AdmobAdManager* first = AdmobAdManager::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Owner().SurvivesSceneChanges());
    // Scenes below the threshold must neither remove the manager once it is there nor add another.
    Load("Start");
    Load("Shop");
    EXPECT_EQ(AdmobAdManager::Current(), first);
    EXPECT_EQ(engine_->FindAll<AdmobAdManager>().size(), 1u);
}

TEST_F(AdLoad, ASecondManagerInASceneLosesOnlyItsComponent) {
    WriteGameWorld();
    WriteScene("Extra", R"([{"name": "ExtraManager", "components": [{"type": "AdmobAdManager"}]}])");
    MakeSdk();
    StartEngine({"scenes/Start.scene.json", "scenes/Game.scene.json", "scenes/Extra.scene.json"});
    EnterGame();
    AdmobAdManager* first = AdmobAdManager::Current();
    Load("Extra");
    // The object has to survive without its component: destroying it whole would also take
    // whatever else a scene had put on it.
    engine::SceneObject* extra = engine_->FindObject("ExtraManager");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetComponent<AdmobAdManager>(), nullptr);
    EXPECT_EQ(AdmobAdManager::Current(), first);
}

TEST_F(AdLoad, MissingAssetsStillGiveTheGameAManager) {
    // Only the two scenes are written, with neither settings nor a manager template, so both
    // fallbacks are needed.
    WriteScene("Start");
    WriteScene("Game");
    MakeSdk();
    StartEngine({"scenes/Start.scene.json", "scenes/Game.scene.json"});
    Load("Start");
    ASSERT_NE(AdmobAdManager::Current(), nullptr);  // empty settings start at scene 0
    EXPECT_TRUE(
        log_->Contains("AdmobAdSettings not found; the ad manager runs with empty settings and loads nothing."));
    EXPECT_TRUE(log_->Contains("The AdmobAdManager template was not found; an ad manager is made without it."));
    // With nothing to load, the request must still be answered, or the game would wait for good.
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
}

TEST_F(AdLoad, LoadedAndFailedLoadsAreLoggedWithTheSdksMessage) {
    WriteGameWorld();
    MakeSdk();
    sdk_->Script().NextLoad(std::string(TestAdUnits::Interstitial), AdScript::LoadOutcome::Fail("No fill."));
    StartEngine();
    EnterGame();
    sdk_->Script().ReleaseAll();
    EXPECT_TRUE(log_->Contains("Rewarded ad loaded."));
    EXPECT_TRUE(log_->Contains("Interstitial ad failed to load with error: No fill."));
    EXPECT_TRUE(Manager().IsRewardedAdReady());
    EXPECT_EQ(Manager().InterstitialAdHeld(), nullptr);
    // The loading flag must clear on failure too. Left set, it would make the manager ignore later
    // requests as if a load were still in flight.
    EXPECT_FALSE(Manager().InterstitialAdLoading());
}

TEST_F(AdLoad, AFailedLoadWaitsForTheNextTrigger) {
    WriteGameWorld();
    MakeSdk();
    sdk_->Script().NextLoad(std::string(TestAdUnits::Rewarded), AdScript::LoadOutcome::Fail("No fill."));
    StartEngine();
    EnterGame();
    sdk_->Script().ReleaseAll();
    EXPECT_FALSE(Manager().IsRewardedAdReady());
    // Two seconds of frames give a timed retry the chance to show itself.
    RunSeconds(2);
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 0u) << "no retry on its own";
    Load("Arena");
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 1u);
}

TEST_F(AdLoad, ALoadInFlightIgnoresFurtherRequestsFromAnyTrigger) {
    WriteGameWorld();
    MakeSdk();
    StartEngine();
    EnterGame();
    EXPECT_TRUE(Manager().RewardedAdLoading());
    // Three triggers come while the first load is held: a direct request, a scene load and a show
    // request that finds nothing ready. The count of 1 for each format shows that none of them
    // started a second load.
    Manager().RequestAndLoadRewardedAd();
    Load("Arena");
    Manager().ShowInterstitialAdIfLoaded(answers_.Callback());
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 1u);
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 1u);
}

TEST_F(AdLoad, AShowableAdIsKeptAndAStaleOneReplaced) {
    WriteGameWorld();
    MakeSdk();
    StartEngine();
    EnterGame();
    sdk_->Script().ReleaseAll();
    // A copy, so it still names the old ad after the manager has replaced it.
    const auto held = Manager().RewardedAdHeld();
    Manager().RequestAndLoadRewardedAd();
    EXPECT_EQ(Manager().RewardedAdHeld(), held);
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 0u);

    // An expired ad is still held but no longer showable, so the next request destroys it and
    // loads another instead of keeping it.
    sdk_->Script().Expire(held->Id());
    EXPECT_FALSE(Manager().IsRewardedAdReady());
    Manager().RequestAndLoadRewardedAd();
    EXPECT_TRUE(held->IsDestroyed()) << "destroyed before the new load";
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 1u);
    sdk_->Script().ReleaseAll();
    EXPECT_TRUE(Manager().IsRewardedAdReady());
}

TEST_F(AdLoad, DisabledFullScreenAdsAreNotPreloadedButAShowRequestStillLoadsOne) {
    WriteGameWorld();
    MakeSdk();
    StartEngine();
    Load("Start");
    // Called before Game is loaded, as that scene would otherwise preload an interstitial.
    AdmobAdManager::DisableInterstitialAds();
    Load("Game");
    Load("Arena");
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 0u);
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 1u) << "nothing disables the rewarded preload";
    // The first request finds nothing: it answers false and asks for a load. The second, after the
    // release, shows that ad, and its own answer record keeps the true apart from the earlier
    // false.
    Manager().ShowInterstitialAdIfLoaded(answers_.Callback());
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 1u);
    sdk_->Script().ReleaseAll();
    Manager().ShowInterstitialAdIfLoaded(otherAnswers_.Callback());
    sdk_->PressClose();
    sdk_->Script().ReleaseAll();
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{true}) << "a ready one still shows";
}

// --- unit ids ---------------------------------------------------------------

struct UnitCase {
    const char* name;
    bool testAds;
    std::string interstitial, rewarded, banner;
};

inline void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class AdUnits : public AdsWorld, public testing::WithParamInterface<UnitCase> {};

TEST_P(AdUnits, EveryFormatLoadsWithTheChosenIds) {
    const UnitCase& c = GetParam();
    WriteGameWorld({{"testAdsEnabled", c.testAds}});
    MakeSdk();
    StartEngine();
    EnterGame();
    // The ids are checked twice, by the requests the SDK received and by what the settings report,
    // so the two cannot drift apart.
    EXPECT_EQ(HeldFor(c.interstitial), 1u);
    EXPECT_EQ(HeldFor(c.rewarded), 1u);
    EXPECT_EQ(HeldFor(c.banner), 1u);
    ASSERT_NE(Manager().BannerViewHeld(), nullptr);
    EXPECT_EQ(Manager().BannerViewHeld()->UnitId(), c.banner);
    const auto& settings = AdmobAdManager::Settings();
    EXPECT_EQ(settings.InterstitialAdId(), c.interstitial);
    EXPECT_EQ(settings.RewardedAdId(), c.rewarded);
    EXPECT_EQ(settings.BannerAdId(), c.banner);
}

INSTANTIATE_TEST_SUITE_P(Ids, AdUnits,
                         testing::Values(UnitCase{"TestAds", true, std::string(TestAdUnits::Interstitial),
                                                  std::string(TestAdUnits::Rewarded), std::string(TestAdUnits::Banner)},
                                         UnitCase{"ProductionAds", false, "prod-interstitial", "prod-rewarded",
                                                  "prod-banner"}),
                         [](const testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(AdLoad, UnknownProductionIdsFailWithTheSdksMessage) {
    // The production ids are not listed as units for the SDK, so each load ends in an error that
    // names its id.
    WriteGameWorld({{"testAdsEnabled", false}});
    MakeSdk();
    StartEngine();
    EnterGame();
    sdk_->Script().ReleaseAll();
    EXPECT_TRUE(log_->Contains(
        "Rewarded ad failed to load with error: Ad unit 'prod-rewarded' is not known; use a test unit or list it "
        "under units in the ad settings."));
    EXPECT_TRUE(log_->ContainsSubstring("Interstitial ad failed to load with error: Ad unit 'prod-interstitial'"));
    EXPECT_EQ(AdmobAdManager::Settings().NativeAdId(), "prod-native");
}
