// The reminder manager in a headless engine: what a start cancels, registers,
// asks and schedules, in which order, and how the permission request ends.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "services/localization/Language.h"
#include "services/localization/Localization.h"
#include "services/notifications/NotificationService.h"
#include "tollwick/notifications/NotificationManager.h"
#include "tollwick/notifications/NotificationServices.h"
#include "tollwick/notifications/PermissionOverlaySystem.h"
#include "tests/support/Frames.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using services::notifications::LocalNotification;
using services::notifications::NotificationsConfig;
using services::notifications::NotificationService;
using services::notifications::NotificationStore;
using services::notifications::PermissionStatus;
using Tollwick::NotificationManager::NotificationManager;
using Clock = std::chrono::system_clock;

namespace {

// A settings entry with its texts written out. The duration is in hours, so 24 should come out as
// 86400 seconds after the start.
json Plain(const char* title, int hours) {
    return {{"format", "String"},
            {"titleString", title},
            {"messageString", std::string(title) + " text"},
            {"duration", hours}};
}
// A settings entry that holds keys into the Reminders table, so its texts depend on the current
// language and have to be looked up before it can be scheduled.
json Localized(const char* titleKey, const char* messageKey, int hours) {
    return {{"format", "LocalizedString"},
            {"titleLocalized", {{"table", "Reminders"}, {"key", titleKey}}},
            {"messageLocalized", {{"table", "Reminders"}, {"key", messageKey}}},
            {"duration", hours}};
}

// Gives each test its own folder with settings, scenes, string tables and the saved schedule. A
// test writes the settings, calls Start and then runs frames, since the manager does its work in
// frames. A second Start in the same test keeps the folder and the preferences, as a second launch
// of the game would.
class Reminders : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("octaroll-reminders-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Write("Resources/NotificationManager.template.json",
              R"({"root": {"name": "NotificationManager", "components": [{"type": "NotificationManager"}]}})");
        // The scenes hold no objects, so a NotificationManager found later cannot have come from
        // them.
        Write("scenes/Start.scene.json", R"({"objects": []})");
        Write("scenes/Next.scene.json", R"({"objects": []})");
        Write("localization/Reminders.en.json", R"({"come back": "Come back", "gems wait": "Gems are waiting"})");
        Write("localization/Reminders.de.json", R"({"come back": "Komm zurück", "gems wait": "Edelsteine warten"})");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir_);
        test_support::ResetProcessState();
        // The flag is static and outlives the engine, so a value left by an earlier test would
        // leak into this one.
        NotificationManager::IsAppOpenedWithNotification = false;
        NotificationManager::Register();
        // German makes the looked-up texts differ from both the keys and the English entries.
        localization_ = std::make_unique<services::localization::Localization>(
            dir_ / "localization", *services::localization::FindLanguage("de"));
        services::localization::Localization::SetCurrent(localization_.get());
    }

    void TearDown() override {
        // The engine goes before the services, because its objects may still use them while they
        // are destroyed.
        engine_.reset();
        service_.reset();
        localization_.reset();
        test_support::ResetProcessState();
        engine::Resources::UnloadAll();
        fs::remove_all(dir_);
    }

    void Write(const std::string& rel, const std::string& text) { WriteBytes(dir_ / rel, text); }
    // Replaces the whole settings file. The change counts from the next Start, so a test can give
    // each launch its own settings.
    void WriteSettings(json notifications, bool enabled = true, bool testing = false) {
        Write("Resources/NotificationSettings.json", json{{"type", "NotificationSettings"},
                                                          {"fields",
                                                           {{"notifications", std::move(notifications)},
                                                            {"notificationTestingEnabled", testing},
                                                            {"notificationsEnabled", enabled}}}}
                                                         .dump());
    }

    // One start of the game: the service reads the schedule kept in the
    // data folder, a new engine runs its start-up hook in its first frame.
    NotificationService& Start(const char* answer = "deny") {
        // The old engine has to go before the service it works with is replaced. Unloading the
        // resources makes the new engine read settings that were rewritten since the last start.
        engine_.reset();
        engine::Resources::UnloadAll();
        service_ = std::make_unique<NotificationService>(NotificationStore::AtPath(dir_ / "notifications.json"),
                                                         NotificationsConfig::ParseOption(answer));
        NotificationService::SetCurrent(service_.get());
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir_.string()});
        engine_->AddStartupHook([] { NotificationManager::Initialize(); });
        engine_->Scenes().SetBuildList({"scenes/Start.scene.json", "scenes/Next.scene.json"});
        engine_->Scenes().LoadScene(0);
        // Taken before the first frame, so it is slightly earlier than the moment from which the
        // manager counts its reminders.
        started_ = Clock::now();
        return *service_;
    }
    // Pairs each engine frame with one tick of the same length, so that the service's time moves
    // along with the engine's. Not for a test that adds the overlay system, which ticks the
    // service itself.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            test_support::RunFrames(*engine_, 1);
            service_->Tick(test_support::kFrameStep);  // what the overlay system does in the app
        }
    }
    // Refers into the current service, so the result must not be kept across a call to Start,
    // which replaces that service.
    const std::vector<LocalNotification>& Scheduled() const { return service_->Schedule().notifications; }
    // Seconds from the start to a reminder's fire time, to the second.
    long long OffsetOf(const LocalNotification& n) const {
        // The cast drops the fraction, so 86399.9 seconds becomes 86399. Callers therefore allow a
        // difference of 1.
        return std::chrono::duration_cast<std::chrono::seconds>(n.fireTime - started_).count();
    }

    fs::path dir_;
    // Collects the log over all starts of one test, so counts add up across them.
    engine::LogCapture log_;
    std::unique_ptr<services::localization::Localization> localization_;
    std::unique_ptr<NotificationService> service_;
    std::unique_ptr<engine::Engine> engine_;
    Clock::time_point started_;
};

}  // namespace

TEST_F(Reminders, TheManagerIsMadeBeforeTheFirstSceneAndKeptAcrossScenes) {
    WriteSettings(json::array({Plain("one", 1)}));
    Start();
    // The start-up hook runs in the first frame, so the manager must be there after one.
    Frames(1);
    ASSERT_NE(engine_->FindObject("NotificationManager"), nullptr);
    engine_->Scenes().LoadScene(1);
    Frames(2);
    EXPECT_NE(engine_->FindObject("NotificationManager"), nullptr);
    // Exactly one: changing scenes must neither drop the manager nor bring in a second.
    EXPECT_EQ(engine_->FindAll<NotificationManager>().size(), 1u);
}

TEST_F(Reminders, EachStartCancelsRegistersAndSchedulesFromNow) {
    // Hours become seconds, so 72 gives 259200. With testing on, each reminder is due 10 seconds
    // after the start whatever its duration, even 0. With testing off, 0 hours means at once.
    struct Case {
        const char* name;
        json list;
        bool testing;
        std::vector<long long> offsets;  // seconds after the start, in list order
    } cases[] = {
        {"hours", json::array({Plain("a", 24), Plain("b", 72), Plain("c", 168)}), false, {86400, 259200, 604800}},
        {"empty list", json::array(), false, {}},
        {"testing on", json::array({Plain("a", 24), Plain("b", 0)}), true, {10, 10}},
        {"zero hours", json::array({Plain("now", 0)}), false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark that the player has answered lives in the preferences. Left from the case
        // before, it would keep the manager from asking, and the check for 1 at the end would
        // prove nothing.
        engine::Prefs::DeleteAll();
        WriteSettings(c.list, true, c.testing);
        // Left from an earlier start: it must go.
        NotificationService& earlier = Start();
        // No frame of this start has run, so its manager has not acted. The reminder goes straight
        // to the service and into the file that the next Start reads.
        earlier.SendNotification({0, "old", "old", "icon_0", "icon_1", Clock::now(), ""}, "notifications");
        engine_.reset();

        NotificationService& service = Start();
        Frames(3);
        // The exact count also shows that the old reminder is gone, and as an ASSERT it keeps the
        // loop inside the list.
        ASSERT_EQ(Scheduled().size(), c.offsets.size());
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_NEAR(OffsetOf(Scheduled()[i]), c.offsets[i], 1) << i;
            EXPECT_EQ(Scheduled()[i].channel, "notifications");
            EXPECT_EQ(Scheduled()[i].smallIcon, "icon_0");
            EXPECT_EQ(Scheduled()[i].largeIcon, "icon_1");
        }
        // Channels are saved with the schedule, so from the second case on one is already there,
        // and registering the same id again must not add another.
        ASSERT_EQ(service.Schedule().channels.size(), 1u);
        const auto& channel = service.Schedule().channels[0];
        EXPECT_EQ(channel.id, "notifications");
        EXPECT_EQ(channel.name, "Notifications");
        EXPECT_EQ(channel.description, "Reminder");
        EXPECT_EQ(channel.importance, services::notifications::Importance::Default);
        // First use: the permission was asked (and denied).
        EXPECT_EQ(service.Permission(), PermissionStatus::Denied);
        EXPECT_EQ(engine::Prefs::GetInt("notificationsRequested"), 1);
    }
}

TEST_F(Reminders, AStartWritesTheScheduleOnceAndEachFrameAtMostOnce) {
    WriteSettings(json::array({Plain("a", 24), Plain("b", 72), Plain("c", 168)}));
    NotificationService& service = Start();
    // As the app drives it: the overlay holds each frame's changes.
    Tollwick::NotificationManager::PermissionOverlaySystem overlay(&service);
    engine_->AddSystem(&overlay);
    // Runs the engine directly and not through Frames, because the overlay ticks the service here
    // and Frames would tick it a second time.
    test_support::RunFrames(*engine_, 3);
    ASSERT_EQ(Scheduled().size(), 3u);
    EXPECT_EQ(service.ScheduleWrites(), 1) << "cancel, channel, permission and three reminders: one write";
    // Read back from disk: the count alone would not tell whether the single write came too early
    // and missed the later changes.
    const auto saved = NotificationStore::ReadFile(dir_ / "notifications.json");
    EXPECT_EQ(saved.notifications.size(), 3u);
    EXPECT_EQ(saved.channels.size(), 1u);
    EXPECT_EQ(saved.permission, PermissionStatus::Denied);

    test_support::RunFrames(*engine_, 2);
    EXPECT_EQ(service.ScheduleWrites(), 1) << "frames without changes write nothing";
    // A change outside a frame is saved at once.
    service.CancelAllNotifications();
    EXPECT_EQ(service.ScheduleWrites(), 2);
    EXPECT_TRUE(NotificationStore::ReadFile(dir_ / "notifications.json").notifications.empty());
}

TEST_F(Reminders, SwitchedOffTheManagerTouchesNothingAndGoes) {
    WriteSettings(json::array({Plain("a", 24)}));
    // A normal start first, so that there is a saved reminder which the switched-off start could
    // cancel.
    Start();
    Frames(3);
    ASSERT_EQ(Scheduled().size(), 1u);
    auto fileText = [&] { return ReadBytes(dir_ / "notifications.json"); };
    // The whole text is compared, so a changed channel or permission would show as well as a lost
    // reminder.
    const std::string before = fileText();

    WriteSettings(json::array({Plain("b", 1)}), false);
    // With the mark cleared and "ask" as the answer, a manager that is switched on would put up a
    // prompt. That none appears is therefore due to the switch.
    engine::Prefs::DeleteAll();
    Start("ask");
    Frames(3);
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(Scheduled().size(), 1u);
    EXPECT_FALSE(service_->HasPrompt());
    EXPECT_EQ(engine_->FindObject("NotificationManager"), nullptr);
}

TEST_F(Reminders, AMixedListKeepsOrderAPlainEntryWaitsForTheLocalizedOneBeforeIt) {
    // Carries a written title as well as a key, so the title that is scheduled shows which of the
    // two the format picked.
    json other = Localized("come back", "come back", 1);
    other["format"] = 7;  // any value but String is localized
    other["titleString"] = "not this";
    // Plain text is ready at once, while a lookup takes frames. With the plain entry between
    // localized ones, the result shows that entries are handled one after another and not as their
    // texts arrive.
    WriteSettings(json::array({Localized("come back", "gems wait", 24), Plain("plain", 72),
                               Localized("gems wait", "no such key", 168), other}));
    Start();
    Frames(1);  // the start routine ran and asked; nothing answers in that frame
    EXPECT_TRUE(Scheduled().empty()) << "the plain entry went ahead of the localized one";
    // Leaves time for the lookups of three localized entries, each with a title and a message.
    Frames(6);
    ASSERT_EQ(Scheduled().size(), 4u);
    EXPECT_EQ(Scheduled()[0].title, "Komm zurück");
    EXPECT_EQ(Scheduled()[0].text, "Edelsteine warten");
    EXPECT_EQ(Scheduled()[1].title, "plain");
    EXPECT_EQ(Scheduled()[2].title, "Edelsteine warten");
    EXPECT_EQ(Scheduled()[2].text, "no such key");  // the service's own fallback, used as it is
    EXPECT_NEAR(OffsetOf(Scheduled()[2]), 168 * 3600, 1);
    EXPECT_EQ(Scheduled()[3].title, "Komm zurück");
}

TEST_F(Reminders, APlayerWhoAnsweredIsNotAskedAgain) {
    // With no reminders to schedule, the permission is still asked for.
    WriteSettings(json::array());
    Start("deny");
    Frames(2);
    EXPECT_TRUE(log_.Contains("REQUEST STATUS : Denied"));
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Debug), 1u);
    EXPECT_EQ(engine::Prefs::GetInt("notificationsRequested"), 1);

    // "ask" would leave a prompt open if a request were made, so no prompt means no request. The
    // log spans both starts, and a count still at 1 shows that the old status was not reported
    // again.
    Start("ask");
    Frames(2);
    EXPECT_FALSE(service_->HasPrompt());
    EXPECT_EQ(log_.Count("REQUEST STATUS : Denied"), 1u);
}

TEST_F(Reminders, ARequestPendingFor30SecondsTimesOutAndIsMadeAgainNextStart) {
    WriteSettings(json::array({Plain("a", 24)}));
    Start("ask");
    Frames(1);
    ASSERT_TRUE(service_->HasPrompt());
    // With the frame already run this comes to about 29.5 seconds, just short of the limit. The
    // further second below takes it to about 30.5, past the limit.
    Frames(static_cast<int>(29.5f / test_support::kFrameStep));
    EXPECT_FALSE(log_.Contains("NOTIFICATION PERMISSION REQUEST HAS BEEN TIMED OUT."));
    EXPECT_TRUE(service_->HasPrompt());
    Frames(static_cast<int>(1.0f / test_support::kFrameStep));
    EXPECT_EQ(log_.Count("NOTIFICATION PERMISSION REQUEST HAS BEEN TIMED OUT."), 1u);
    EXPECT_FALSE(service_->HasPrompt()) << "the card outlived its request";
    // The mark is set by an answer and not by asking, so its absence after the time-out is what
    // lets the next start ask again.
    EXPECT_FALSE(engine::Prefs::HasKey("notificationsRequested"));
    EXPECT_EQ(Scheduled().size(), 1u) << "reminders are scheduled whatever the permission";

    // The time-out was no answer: the next start asks again, and an answer counts.
    Start("ask");
    Frames(1);
    ASSERT_TRUE(service_->HasPrompt());
    // The answer goes to the service; the manager gets a frame to notice it, report the status and
    // set the mark.
    service_->AnswerPrompt(true);
    Frames(1);
    EXPECT_TRUE(log_.Contains("REQUEST STATUS : Allowed"));
    EXPECT_EQ(engine::Prefs::GetInt("notificationsRequested"), 1);
}

TEST_F(Reminders, OpeningFromAReminderIsNoticedAtStart) {
    WriteSettings(json::array({Plain("a", 24)}));
    NotificationService& service = Start();
    LocalNotification tapped;
    tapped.title = "tapped";
    // Has to be set before the first frame, because the manager looks at it when it starts. Until
    // then the flag stays false.
    service.SetOpenedBy(tapped);
    EXPECT_FALSE(NotificationManager::IsAppOpenedWithNotification);
    Frames(1);
    EXPECT_TRUE(NotificationManager::IsAppOpenedWithNotification);
    EXPECT_TRUE(log_.Contains("The game was opened from a notification."));
    EXPECT_EQ(Scheduled().size(), 1u);

    // The static flag survives the change of engine, so it is cleared by hand to show that the
    // second start, whose new service was not opened by a reminder, does not set it.
    NotificationManager::IsAppOpenedWithNotification = false;
    Start();
    Frames(2);
    EXPECT_FALSE(NotificationManager::IsAppOpenedWithNotification) << "a plain start is not a tap";
}
