// The host as the app, the page, the tests and the benchmarks build it: the
// services made with it are the current ones and go with it, a bad setting
// leaves nothing made, and the permission card sits above the ad overlays.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/data/Resources.h"
#include "engine/platform/Input.h"
#include "engine/scene/SceneManager.h"
#include "host/Host.h"
#include "services/ads/AdsConfigError.h"
#include "services/notifications/NotificationsConfigError.h"
#include "tests/support/Frames.h"
#include "tests/support/TestDir.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/localization/PlayerLanguage.h"

namespace {

using services::ads::AdSdk;
using services::consent::ConsentInformation;
using services::localization::Localization;
using services::notifications::NotificationService;

class HostTest : public testing::Test {
protected:
    HostTest() {
        test_support::ResetProcessState();
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(OCTAROLL_ASSETS_DIR);
    }
    ~HostTest() override {
        test_support::ResetProcessState();
        engine::Resources::UnloadAll();
    }
    // Headless, as `octaroll --headless` makes it.
    host::HostConfig Headless() const {
        host::HostConfig config;
        config.assetsDir = OCTAROLL_ASSETS_DIR;
        config.dataDir = dir_.Path();
        config.sound.openDevice = false;
        return config;
    }

    TestDir dir_;
};

TEST_F(HostTest, ItsServicesAreTheCurrentOnesAndGoWithIt) {
    {
        host::Host host(Headless());
        EXPECT_EQ(AdSdk::Current(), &host.Ads());
        EXPECT_EQ(ConsentInformation::Current(), &host.Consent());
        EXPECT_EQ(NotificationService::Current(), &host.Notifications());
        EXPECT_EQ(Localization::Current(), &host.Localization());
        EXPECT_EQ(&engine::Engine::Current(), &host.Engine());
        EXPECT_EQ(host.AdOverlay().JoinedEngine(), &host.Engine());
        EXPECT_EQ(host.PermissionCard().JoinedEngine(), &host.Engine());
        test_support::RunFrames(host.Engine(), 2);
        engine::Input::SetSwallowed(true);  // as an advertisement on screen leaves it
    }
    EXPECT_EQ(AdSdk::Current(), nullptr);
    EXPECT_EQ(ConsentInformation::Current(), nullptr);
    EXPECT_EQ(NotificationService::Current(), nullptr);
    EXPECT_EQ(Localization::Current(), nullptr);
    EXPECT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    EXPECT_FALSE(engine::Input::Swallowed());
}

TEST_F(HostTest, ABadSettingSaysWhatIsWrongAndLeavesNothingMade) {
    struct Case {
        const char* name;
        std::string host::HostConfig::*field;
        const char* value;
        const char* named;  // in the message
    };
    for (const Case& c : {Case{"ads", &host::HostConfig::ads, "fill=2", "fill"},
                          Case{"language", &host::HostConfig::language, "xx", "--language: 'xx'"},
                          Case{"notifications", &host::HostConfig::notifications, "answer=maybe", "maybe"}}) {
        SCOPED_TRACE(c.name);
        host::HostConfig config = Headless();
        config.*c.field = c.value;
        try {
            host::Host host(std::move(config));
            ADD_FAILURE() << "expected an error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(AdSdk::Current(), nullptr);
        EXPECT_EQ(ConsentInformation::Current(), nullptr);
        EXPECT_EQ(NotificationService::Current(), nullptr);
        EXPECT_EQ(Localization::Current(), nullptr);
        EXPECT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    }
}

// While the permission card is up a press is its own: the bot is sent to
// its "Don't allow", and the ad overlays below it stand aside.
TEST_F(HostTest, ThePermissionCardIsPressedBeforeTheAdOverlays) {
    host::HostConfig config = Headless();
    config.notifications = "answer=ask";
    host::Host host(std::move(config));
    EXPECT_EQ(host.OverlayPress(false), std::nullopt) << "nothing covers the game";
    const auto request = host.Notifications().RequestPermission();
    test_support::RunFrames(host.Engine(), 1);
    ASSERT_TRUE(host.PermissionCard().Covers());
    const auto press = host.OverlayPress(false);
    ASSERT_TRUE(press);
    const auto deny = *host.PermissionCard().Layout().denyButton;
    EXPECT_EQ(*press, engine::Vector2(deny.x + deny.width * 0.5f, deny.y + deny.height * 0.5f));
    engine::Input::QueueTap(*press);
    test_support::RunFrames(host.Engine(), 2);
    EXPECT_EQ(request.Status(), services::notifications::PermissionStatus::Denied);
    EXPECT_FALSE(host.PermissionCard().Covers());
}

// The shipped game, headless: consent is declined for the player, and the
// ad manager the host starts with its first frame has both formats loaded
// by the time the game scene opens.
TEST_F(HostTest, TheShippedGameReachesItsSceneWithTheAdsLoaded) {
    host::HostConfig config = Headless();
    // Every load filled (a random no-fill would wait for the next trigger);
    // the stand-in's thread still answers in its own time.
    config.ads = "latency=0,fill=1";
    host::Host host(std::move(config));
    engine::Engine& eng = host.Engine();
    eng.Scenes().LoadBuildList();
    ASSERT_TRUE(eng.Scenes().LoadScene(0));
    test_support::RunFrames(eng, 600, test_support::kFineStep);
    EXPECT_EQ(eng.Scenes().ActiveScene()->name, "Game");
    EXPECT_EQ(host.Consent().Consented(), false);
    auto* ads = Tollwick::AdmobAdManager::AdmobAdManager::Current();
    ASSERT_NE(ads, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a busy machine
    while (!ads->IsRewardedAdReady() && std::chrono::steady_clock::now() < deadline) {
        test_support::RunFrames(eng, 1, test_support::kFineStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ads->IsRewardedAdReady());
}

}  // namespace
