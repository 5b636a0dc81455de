// InstallAds as the app calls it: settings file, then --ads; headless
// defaults; the stand-ins made current and the overlay system added.

#include "AdsWorld.h"
#include "services/ads/AdsConfigError.h"

using namespace adsworld;
using services::ads::AdsConfigError;
using services::ads::AdsMode;
using Tollwick::AdmobAdManager::InstallAds;
using Tollwick::AdmobAdManager::InstalledAdSdk;
using Tollwick::AdmobAdManager::InstalledConsent;
using Tollwick::AdmobAdManager::InstalledOverlay;
using Tollwick::AdmobAdManager::UninstallAds;

namespace {

// One way of starting the ads and the configuration that must result. The cases fill it by
// position: file, settings and headless go in, while mode, fill and autoClose are expected.
struct InstallCase {
    const char* name;
    std::string file;  // assets/services/AdSdk.json, empty: none
    std::string settings;
    bool headless;
    AdsMode mode;
    double fill;
    bool autoClose;
};

inline void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class Install : public AdsWorld, public testing::WithParamInterface<InstallCase> {};

}  // namespace

TEST_P(Install, SettingsFileThenTheCommandLine) {
    const InstallCase& c = GetParam();
    // The file is written only when the case has one, so an absent file is tested as absent and
    // not as an empty one. It must be on disk before InstallAds looks for it.
    if (!c.file.empty()) Write("services/AdSdk.json", c.file);
    StartEngine();
    InstallAds(c.settings, c.headless, dir_ / "data");
    ASSERT_NE(InstalledAdSdk(), nullptr);
    const auto& config = InstalledAdSdk()->Config();
    EXPECT_EQ(config.mode, c.mode);
    // Exact comparison is fine here because 0.25, 0.5, 0.75 and 1.0 all have exact binary values.
    EXPECT_EQ(config.fillRate, c.fill);
    EXPECT_EQ(config.autoClose, c.autoClose);
    EXPECT_EQ(services::ads::AdSdk::Current(), InstalledAdSdk());
    EXPECT_EQ(services::consent::ConsentInformation::Current(), InstalledConsent());
    EXPECT_TRUE(log_->Contains("Ads: stand-in running with " + config.Describe() + "."));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Install,
    testing::Values(InstallCase{"Defaults", "", "", false, AdsMode::Live, 1.0, false},
                    InstallCase{"HeadlessIsScriptedAndClosesByItself", "", "", true, AdsMode::Scripted, 1.0, true},
                    InstallCase{"TheCommandLineWinsOverHeadless", "", "mode=live,fill=0.5", true, AdsMode::Live, 0.5,
                                true},
                    InstallCase{"TheFileThenTheCommandLine", R"({"fillRate": 0.25, "autoClose": true})", "fill=0.75",
                                false, AdsMode::Live, 0.75, true},
                    InstallCase{"ABrokenFileIsSkipped", R"({"fillRate": 7})", "", false, AdsMode::Live, 1.0, false}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, ABrokenSettingsFileIsNamedInTheLog) {
    // Unlike the out-of-range value in the cases above, this text cannot even be parsed. Neither
    // stops the start: the installation goes on with the defaults and says so in the log.
    Write("services/AdSdk.json", "{ not json");
    StartEngine();
    InstallAds("", false, dir_ / "data");
    EXPECT_TRUE(log_->ContainsSubstring("services/AdSdk.json' are not valid JSON"));
    EXPECT_TRUE(log_->ContainsSubstring("the stand-in's defaults are used instead."));
}

TEST_F(AdsWorld, ABadAdsValueThrowsAndKeepsWhatWasInstalled) {
    StartEngine();
    InstallAds("fill=0.5", true);
    services::ads::AdSdk* before = InstalledAdSdk();
    try {
        // A bad command line throws, where a bad file is only logged. It must throw before
        // anything is replaced, and the unchanged pointers below show that the first installation
        // is still the current one.
        InstallAds("fill=2", true);
        FAIL() << "expected an error";
    } catch (const AdsConfigError& e) {
        EXPECT_EQ(e.GetKind(), AdsConfigError::Kind::BadValue);
        EXPECT_NE(std::string(e.what()).find("fill"), std::string::npos);
    }
    EXPECT_EQ(InstalledAdSdk(), before);
    EXPECT_EQ(services::ads::AdSdk::Current(), before);
}

TEST_F(AdsWorld, HeadlessConsentIsDeclinedAndForgottenAWindowRemembersIt) {
    StartEngine();
    InstallAds("", true, dir_ / "data");
    auto* consent = InstalledConsent();
    // Forces a form, so the result does not depend on the region the device reports.
    consent->Script().RequireForm(true);
    bool dismissed = false;
    // The form is asked for inside the update's callback, as it can be decided only once the
    // update has answered. dismissed is captured by reference and must live until the frames below
    // have run.
    consent->Update({}, [&](const auto&) {
        consent->LoadAndShowConsentFormIfRequired([&](const auto&) { dismissed = true; });
    });
    Frames(3);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(consent->Consented(), false);
    // A headless answer stays in memory although a data directory was given.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "consent.json"));

    // This replaces the first installation, so the consent pointer taken above is not used again
    // and InstalledConsent() is asked each time.
    InstallAds("", false, dir_ / "data");
    InstalledConsent()->Script().RequireForm(true);
    InstalledConsent()->Update({}, [&](const auto&) {
        InstalledConsent()->LoadAndShowConsentFormIfRequired([](const auto&) {});
    });
    Frames(2);
    ASSERT_TRUE(InstalledConsent()->HasForm()) << "in a window the player answers";
    // The answer is written during Choose itself: the file is looked for straight afterwards, with
    // no frame in between.
    InstalledConsent()->Choose(true);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "consent.json"));
}

TEST_F(AdsWorld, UninstallTakesEverythingAway) {
    StartEngine();
    InstallAds("", true);
    ASSERT_NE(InstalledOverlay(), nullptr);
    EXPECT_EQ(InstalledOverlay()->RenderOrder(), 200);
    // Set by hand so that the check further down proves something: UninstallAds has to release the
    // pointer even if a card was holding it.
    engine::Input::SetSwallowed(true);
    UninstallAds();
    EXPECT_EQ(InstalledAdSdk(), nullptr);
    EXPECT_EQ(services::ads::AdSdk::Current(), nullptr);
    EXPECT_EQ(services::consent::ConsentInformation::Current(), nullptr);
    EXPECT_FALSE(engine::Input::Swallowed());
    Frame();  // the engine no longer calls the system
}

// The bot answers the consent form in a window too; the player's own
// answer on disk is neither read nor replaced by it.
TEST_F(AdsWorld, TheBotsConsentAnswerIsNeverStoredForThePlayer) {
    StartEngine();
    // The fourth argument says that the bot is playing. The start is otherwise the same as for a
    // player in a window, data directory included.
    InstallAds("", false, dir_ / "data", true);
    ASSERT_NE(InstalledConsent(), nullptr);
    InstalledConsent()->Script().RequireForm(true);
    InstalledConsent()->Update({}, [](const auto&) {});
    // The queue is run by hand instead of whole frames, so the callbacks arrive but no frame comes
    // between the form going up and the Choose below.
    engine::MainThreadQueue::Instance().RunPending();
    InstalledConsent()->LoadAndShowConsentFormIfRequired([](const auto&) {});
    engine::MainThreadQueue::Instance().RunPending();
    ASSERT_TRUE(InstalledConsent()->HasForm());
    EXPECT_TRUE(InstalledConsent()->Choose(false));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "consent.json"));
    UninstallAds();

    // The player, in a window, still gets asked.
    InstallAds("", false, dir_ / "data");
    // The same data directory is used again, so a stored answer from the bot would be read back
    // here as false instead of none.
    EXPECT_EQ(InstalledConsent()->Consented(), std::nullopt);
}
