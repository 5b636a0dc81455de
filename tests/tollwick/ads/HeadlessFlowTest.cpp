// The shipped scenes and settings, run headless as the app runs them: consent
// first, the context screen, then the game scene, with the scripted stand-in
// loading both full-screen formats and advertisements that close by
// themselves.

#include "AdsWorld.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/UITypes.h"
#include "tollwick/localization/PlayerLanguage.h"

using namespace adsworld;

namespace {

// Uses the copied assets and the AdServices of the app in place of the hand-made SDK, so sdk_
// stays null here and the SDK is reached through services_.
class HeadlessFlow : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        for (const char* rel : {"scenes/build.json", "scenes/Consent.scene.json", "scenes/ContextScreen.scene.json",
                                "Resources/AdmobAdSettings.json", "Resources/AdmobAdManager.template.json",
                                "sprites/Star.png", "sprites/sprite-settings.json"}) {
            // The engine reads from the temporary folder, so each shipped file that these scenes
            // need has to be in this list.
            CopyAsset(rel);
        }
        // The consent and context scenes show a waiting screen.
        engine::RegisterRenderTypes();
        // The shipped scenes name render, UI and localization components, which must be known
        // before the first scene loads.
        engine::RegisterUITypes();
        Tollwick::Localization::RegisterLocalizationTypes();
        // The game scene belongs to another room; an empty one stands in for it.
        WriteScene("Game");
        StartEngine();
        // Puts the order of the shipped build.json in place of the default list StartEngine set,
        // so index 0 below is the consent scene.
        engine_->Scenes().LoadBuildList();
        // Added before the first load, so that the consent scene is recorded too.
        engine_->Scenes().activeSceneChanged.AddListener(
            [this](const engine::Scene&, const engine::Scene& next) { scenes_.push_back(next.name); });
        // Needs the running engine, which MakeServices dereferences, and has to come before the
        // first scene, which already asks for consent.
        MakeServices("", true);
        ASSERT_TRUE(engine_->Scenes().LoadScene(0));
    }
    // AdsWorld::TearDown checks the books of sdk_, which this fixture never makes. The same checks
    // are therefore done here on the SDK inside services_, after the engine has gone and before
    // the base class destroys services_.
    void TearDown() override {
        engine_.reset();
        services::ads::AdSdk* sdk = &services_->Sdk();
        sdk->Flush();  // results still on their way are destroyed on arrival
        EXPECT_TRUE(sdk->AliveObjects().empty());
        EXPECT_EQ(sdk->MisuseCount(), 0u);
        AdsWorld::TearDown();
    }
    // Steps finer than Frame() uses. Durations for this helper have to be divided by kFineStep,
    // not by kFrame.
    void RunAppFrames(int n) { test_support::RunFrames(*engine_, n, test_support::kFineStep); }

    std::vector<std::string> scenes_;
};

}  // namespace

TEST_F(HeadlessFlow, ConsentThenTheContextScreenThenTheGameWithBothFormatsLoaded) {
    RunAppFrames(600);
    // The whole list is compared, so a scene loaded twice or out of order fails as well.
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Consent", "ContextScreen", "Game"}));
    EXPECT_EQ(services_->Consent().Consented(), false) << "nobody there: declined";
    EXPECT_TRUE(log_->Contains("App tracking transparency status check skipped because the platform is not iOS."));
    EXPECT_TRUE(log_->Contains("Rewarded ad loaded."));
    EXPECT_TRUE(log_->Contains("Interstitial ad loaded."));
    ASSERT_NE(AdmobAdManager::Current(), nullptr);
    EXPECT_TRUE(Manager().IsRewardedAdReady());
    ASSERT_NE(Manager().BannerViewHeld(), nullptr) << "the game scene has a banner";
}

TEST_F(HeadlessFlow, NoAdIsAskedForBeforeTheGameScene) {
    // Stops as soon as the third scene is active, or after 600 frames. The log is read before each
    // step, so the frame that brings in the game scene is not held against it.
    for (int i = 0; i < 600 && scenes_.size() < 3; ++i) {
        EXPECT_FALSE(log_->ContainsSubstring(" ad loaded.")) << "frame " << i;
        RunAppFrames(1);
    }
    // Fails if the loop ran out of frames before the game scene came.
    EXPECT_EQ(engine_->Scenes().ActiveScene()->name, "Game");
}

TEST_F(HeadlessFlow, AdvertisementsCloseByThemselvesAndAnswer) {
    RunAppFrames(600);
    ASSERT_NE(AdmobAdManager::Current(), nullptr);
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // The countdown plus one second for the close and the reload, turned into frames. A countdown
    // of 5 s would run for 6 s of game time.
    RunAppFrames(static_cast<int>((services_->Sdk().Config().rewardedCountdownSeconds + 1) / test_support::kFineStep));
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    EXPECT_TRUE(log_->Contains("Rewarded ad closed."));
    EXPECT_TRUE(Manager().IsRewardedAdReady()) << "reloaded after the close";

    Manager().ShowInterstitialAdIfLoaded(otherAnswers_.Callback());
    RunAppFrames(
        static_cast<int>((services_->Sdk().Config().interstitialCloseDelaySeconds + 1) / test_support::kFineStep));
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{true});
    // The second show must not answer the first request again.
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
}

// The shipped data itself: the order of the scenes puts consent before the
// first advertisement request.
TEST(ShippedAssets, ConsentComesBeforeTheAdManagerStarts) {
    const nlohmann::json build = nlohmann::json::parse(ReadBytes(fs::path(OCTAROLL_ASSETS_DIR) / "scenes/build.json"));
    // Gives the position in the build list, or -1 for a scene that is not in it, so a missing
    // scene fails the comparisons below instead of passing as index 0.
    const auto index = [&](const std::string& path) {
        const auto it = std::find(build.begin(), build.end(), path);
        return it == build.end() ? -1 : static_cast<int>(it - build.begin());
    };
    const nlohmann::json settings =
        nlohmann::json::parse(ReadBytes(fs::path(OCTAROLL_ASSETS_DIR) / "Resources/AdmobAdSettings.json"));
    const int initializationScene = settings["fields"]["initializationScene"];
    EXPECT_EQ(index("scenes/Consent.scene.json"), 0);
    EXPECT_EQ(index("scenes/ContextScreen.scene.json"), 1);
    // The manager's setting is a bare number. Inserting a scene before the game in build.json
    // means changing that number too, and this check ties the two together.
    EXPECT_EQ(index("scenes/Game.scene.json"), initializationScene);

    const nlohmann::json consent =
        nlohmann::json::parse(ReadBytes(fs::path(OCTAROLL_ASSETS_DIR) / "scenes/Consent.scene.json"));
    // Reads the first component of the first object, so the flow component has to stay in that
    // place in the shipped scene. Indexing a const json by a missing key is not allowed.
    const auto& flow = consent["objects"][0]["components"][0]["fields"];
    EXPECT_TRUE(flow["loadSceneAfterComplete"].get<bool>());
    // Looked up by its full path, so a bare scene name here would give -1 even if the engine could
    // load it.
    EXPECT_EQ(index(flow["scenePath"]), 1);
    const nlohmann::json context =
        nlohmann::json::parse(ReadBytes(fs::path(OCTAROLL_ASSETS_DIR) / "scenes/ContextScreen.scene.json"));
    EXPECT_EQ(context["objects"][0]["components"][0]["fields"]["scenePath"], "scenes/Game.scene.json");
    const auto& banners = settings["fields"]["bannerIncludedScenePaths"];
    EXPECT_NE(std::find(banners.begin(), banners.end(), "scenes/Game.scene.json"), banners.end());
}
