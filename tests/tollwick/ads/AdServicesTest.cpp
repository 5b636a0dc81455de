// The ad services as the host makes them: settings file, then --ads;
// headless defaults; the stand-ins made current and the overlay system added.

#include "AdsWorld.h"
#include "services/ads/AdsConfigError.h"

using namespace adsworld;
using services::ads::AdsConfigError;
using services::ads::AdsMode;

namespace {

// Checks how the ad services are put together on a running engine and taken down again. The
// configuration is built from defaults that depend on the headless flag, then the settings file,
// then the command line, with later sources winning. A broken file is logged and skipped, while a
// bad command line value throws. The consent tests follow an answer from the form to the data
// folder, where only the player's own choice may be stored. Files have to be written before the
// services are made.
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
    if (!c.file.empty()) Write("services/AdSdk.json", c.file);
    StartEngine();
    auto& made = MakeServices(c.settings, c.headless, dir_ / "data");
    const auto& config = made.Sdk().Config();
    EXPECT_EQ(config.mode, c.mode);
    // An exact comparison is fine here, as 0.25, 0.5, 0.75 and 1.0 have exact binary forms.
    EXPECT_EQ(config.fillRate, c.fill);
    EXPECT_EQ(config.autoClose, c.autoClose);
    // Being current is tested by address, so services left over from an earlier test would not
    // pass.
    EXPECT_EQ(services::ads::AdSdk::Current(), &made.Sdk());
    EXPECT_EQ(services::consent::ConsentInformation::Current(), &made.Consent());
    EXPECT_TRUE(log_->Contains("Ads: stand-in running with " + config.Describe() + "."));
}

// Sources are merged value by value. The file gives fill 0.25 and auto-close, the command line
// then sets fill to 0.75, and auto-close stays on. Likewise mode=live replaces the headless mode
// but leaves its auto-close. A fill rate of 7 is out of range, so that file is dropped and the
// defaults hold.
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
    Write("services/AdSdk.json", "{ not json");
    StartEngine();
    MakeServices("", false, dir_ / "data");
    EXPECT_TRUE(log_->ContainsSubstring("services/AdSdk.json' are not valid JSON"));
    EXPECT_TRUE(log_->ContainsSubstring("the stand-in's defaults are used instead."));
}

TEST_F(AdsWorld, ABadAdsValueThrowsAndLeavesNothingMade) {
    StartEngine();
    try {
        // A constructor that throws never gets its destructor run, so nothing may be left current
        // by the time the error leaves it.
        Tollwick::AdmobAdManager::AdServices made(*engine_, "fill=2", true);
        FAIL() << "expected an error";
    } catch (const AdsConfigError& e) {
        EXPECT_EQ(e.GetKind(), AdsConfigError::Kind::BadValue);
        EXPECT_NE(std::string(e.what()).find("fill"), std::string::npos);
    }
    EXPECT_EQ(services::ads::AdSdk::Current(), nullptr);
    EXPECT_EQ(services::consent::ConsentInformation::Current(), nullptr);
}

TEST_F(AdsWorld, HeadlessConsentIsDeclinedAndForgottenAWindowRemembersIt) {
    StartEngine();
    // A pointer, because the services are made anew further down and the test then has to follow
    // the new consent object.
    auto* consent = &MakeServices("", true, dir_ / "data").Consent();
    consent->Script().RequireForm(true);
    bool dismissed = false;
    // The form is asked for inside the update's callback, since whether one is required is known
    // only after the update.
    consent->Update(
        {}, [&](const auto&) { consent->LoadAndShowConsentFormIfRequired([&](const auto&) { dismissed = true; }); });
    Frames(3);
    EXPECT_TRUE(dismissed);
    // False means declined, which is not the same as an empty value, meaning not answered yet.
    EXPECT_EQ(consent->Consented(), false);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "consent.json"));

    consent = &MakeServices("", false, dir_ / "data").Consent();
    consent->Script().RequireForm(true);
    consent->Update({}, [&](const auto&) { consent->LoadAndShowConsentFormIfRequired([](const auto&) {}); });
    Frames(2);
    ASSERT_TRUE(consent->HasForm()) << "in a window the player answers";
    consent->Choose(true);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "consent.json"));
}

TEST_F(AdsWorld, GoingTakesEverythingAway) {
    StartEngine();
    auto& made = MakeServices("", true);
    EXPECT_EQ(made.Overlay().RenderOrder(), 200);
    EXPECT_EQ(made.Overlay().JoinedEngine(), engine_.get());
    // Set by hand to stand for an ad that was covering the game. If the services left it on when
    // they go, the game would get no more input.
    engine::Input::SetSwallowed(true);
    services_.reset();
    EXPECT_EQ(services::ads::AdSdk::Current(), nullptr);
    EXPECT_EQ(services::consent::ConsentInformation::Current(), nullptr);
    EXPECT_FALSE(engine::Input::Swallowed());
    Frame();  // the engine no longer calls the system
}

// The bot answers the consent form in a window too; the player's own
// answer on disk is neither read nor replaced by it.
TEST_F(AdsWorld, TheBotsConsentAnswerIsNeverStoredForThePlayer) {
    StartEngine();
    // The last argument marks the run as the bot's, with a window and a data folder just as a
    // player would have.
    auto* consent = &MakeServices("", false, dir_ / "data", true).Consent();
    consent->Script().RequireForm(true);
    consent->Update({}, [](const auto&) {});
    // The queue is run by hand to deliver the callbacks, and no engine frame passes before the
    // form is answered.
    engine::MainThreadQueue::Current().RunPending();
    consent->LoadAndShowConsentFormIfRequired([](const auto&) {});
    engine::MainThreadQueue::Current().RunPending();
    ASSERT_TRUE(consent->HasForm());
    EXPECT_TRUE(consent->Choose(false));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "consent.json"));

    // The player, in a window, still gets asked.
    EXPECT_EQ(MakeServices("", false, dir_ / "data").Consent().Consented(), std::nullopt);
}
