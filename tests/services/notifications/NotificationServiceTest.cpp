// The notification stand-in: its --notifications settings, the schedule it
// keeps on disk, and how a permission request is answered.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "services/notifications/NotificationService.h"
#include "services/notifications/NotificationStore.h"
#include "services/notifications/NotificationsConfig.h"
#include "services/notifications/NotificationsConfigError.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;
using namespace services::notifications;
using Kind = NotificationsConfigError::Kind;

// Follows a permission answer and its latency from option text to a request's status, and a
// notification schedule from one service to the next through a JSON file. ParseOption turns text
// into a config, which is joined with a store, on disk or in memory, to make a
// NotificationService. The tests drive that service with RequestPermission, Tick and AnswerPrompt,
// then read the outcome from the request handle, the live schedule or the file. Disk tests share
// the ScheduleFolder fixture, whose folder must exist before a store is opened in it, and building
// another service on the same path stands for a restart.
TEST(NotificationsConfig, ParsesAnswersAndLatency) {
    // Entries may come in either order with spaces around keys, values and commas, and 600000 is
    // the highest latency accepted: the next test has 600001 refused.
    struct Case {
        const char* text;
        PermissionAnswer answer;
        int latencyMs;
    } cases[] = {
        {"allow", PermissionAnswer::Allow, 0},
        {"deny", PermissionAnswer::Deny, 0},
        {"dont-ask-again", PermissionAnswer::DontAskAgain, 0},
        {"pending", PermissionAnswer::Pending, 0},
        {"blocked", PermissionAnswer::Blocked, 0},
        {"ask", PermissionAnswer::Ask, 0},
        {"answer=allow,latency=250", PermissionAnswer::Allow, 250},
        {" latency = 600000 , deny ", PermissionAnswer::Deny, 600000},
        {"latency=40", PermissionAnswer::Ask, 40},  // the answer stays the base's
    };
    for (const Case& c : cases) {
        const NotificationsConfig config = NotificationsConfig::ParseOption(c.text);
        EXPECT_EQ(config.answer, c.answer) << c.text;
        EXPECT_EQ(config.latencyMs, c.latencyMs) << c.text;
    }
    // The base is Deny, not the Ask that applies when no base is passed, so the check can tell a
    // kept base answer from the built-in one.
    NotificationsConfig headless;
    headless.answer = PermissionAnswer::Deny;
    EXPECT_EQ(NotificationsConfig::ParseOption("latency=5", headless).answer, PermissionAnswer::Deny);
}

TEST(NotificationsConfig, BadValuesSayWhatIsAccepted) {
    // A bare word that is no answer counts as an unknown key, while the same mistake after
    // "answer=" is a bad value. Entries are numbered from 1, so the gap in "allow,,latency=3" is
    // entry 2.
    struct Case {
        const char* text;
        Kind kind;
        const char* says;
    } cases[] = {
        {"", Kind::Syntax, "the value is empty"},
        {"allow,,latency=3", Kind::Syntax, "entry 2 is empty"},
        {"maybe", Kind::UnknownKey, "'maybe' is not an answer (ask, allow, deny, dont-ask-again, pending or blocked)"},
        {"answer=sure", Kind::BadValue, "'sure' is not an answer"},
        {"latency=-1", Kind::BadValue, "latency must be whole milliseconds from 0 to 600000"},
        {"latency=1.5", Kind::BadValue, "got '1.5'"},
        {"latency=600001", Kind::BadValue, "from 0 to 600000"},
        {"latency=", Kind::BadValue, "latency has an empty value"},
        {"=allow", Kind::Syntax, "has no key"},
        {"allow,deny", Kind::Duplicate, "the answer is given twice"},
        {"latency=1,latency=2", Kind::Duplicate, "latency is given twice"},
        {"fill=1", Kind::UnknownKey, "unknown key 'fill' (known: answer, latency)"},
    };
    for (const Case& c : cases) {
        try {
            NotificationsConfig::ParseOption(c.text);
            ADD_FAILURE() << "no error for '" << c.text << "'";
        } catch (const NotificationsConfigError& e) {
            EXPECT_EQ(e.GetKind(), c.kind) << c.text;
            // Only a fragment has to appear, so the wording around it can change without touching
            // the table.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

namespace {

class ScheduleFolder : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs running side by side out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("octaroll-notify-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left; a missing folder is no
        // error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Only the path is set. No file is created, so a test's first service starts from an empty
        // schedule.
        file_ = dir_ / NotificationStore::kFileName;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call opens the store at file_ afresh, so a second service knows only what an earlier
    // one saved.
    NotificationService Service(const char* settings) {
        return NotificationService(NotificationStore::AtPath(file_), NotificationsConfig::ParseOption(settings));
    }

    fs::path dir_;
    fs::path file_;
    engine::LogCapture log_;
};

// Fire times count whole hours from a fixed instant instead of the current time, so they survive
// the trip through the file exactly and can be compared with ==. The id and channel are left for
// the service or the test to set.
LocalNotification Reminder(const char* title, int hours) {
    LocalNotification n;
    n.title = title;
    n.text = "text";
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.fireTime = std::chrono::system_clock::time_point(std::chrono::hours(490000 + hours));
    return n;
}

}  // namespace

TEST_F(ScheduleFolder, SurvivesARestartAndCancelAllEmptiesIt) {
    {
        NotificationService first = Service("allow");
        first.RegisterNotificationChannel({"notifications", "Notifications", "Reminder", Importance::Default});
        EXPECT_EQ(first.SendNotification(Reminder("one", 24), "notifications"), 1);
        EXPECT_EQ(first.SendNotification(Reminder("three", 72), "notifications"), 2);
        // With no latency the scripted answer is there as soon as the request returns, without a
        // Tick.
        EXPECT_EQ(first.RequestPermission().Status(), PermissionStatus::Allowed);
    }
    EXPECT_FALSE(fs::exists(dir_ / "notifications.json.tmp"));
    // Opened with "ask", so the Allowed status checked below can only have come from the file.
    NotificationService second = Service("ask");
    const NotificationSchedule& s = second.Schedule();
    // Fatal on a mismatch, because the lines below index the second entry.
    ASSERT_EQ(s.notifications.size(), 2u);
    EXPECT_EQ(s.notifications[1].title, "three");
    EXPECT_EQ(s.notifications[1].channel, "notifications");
    EXPECT_EQ(s.notifications[1].fireTime, Reminder("three", 72).fireTime);
    EXPECT_EQ(s.channels.at(0).importance, Importance::Default);
    EXPECT_EQ(s.permission, PermissionStatus::Allowed);
    // Ids go on counting: a new one never takes an old one's.
    second.CancelAllNotifications();
    EXPECT_EQ(second.SendNotification(Reminder("again", 1), "notifications"), 3);
    // Read from disk while the service is still alive: the cancel and the send have both been
    // saved by now, not held back until it is destroyed.
    EXPECT_EQ(NotificationStore::ReadFile(file_).notifications.size(), 1u);
}

TEST_F(ScheduleFolder, ABrokenFileIsMovedAsideByTheGameButOnlyReportedByTheListing) {
    // Errors name the place as a JSON pointer. Ids must lie below nextId, so nextId 2 allows only
    // 1 to 1 and id 9 is refused.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"notifications": {}})", "at /notifications: expected a list"},
        {R"({"nextId": 3, "notifications": [{"id": 1, "title": 5}]})", "at /notifications/0/title: expected a string"},
        {R"({"permission": "Maybe"})", "at /permission: expected a permission status"},
        {R"({"nextId": 2, "notifications": [{"id": 9}]})", "at /notifications/0/id: expected a number from 1 to 1"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read.
        std::ofstream(file_) << c.text;
        try {
            NotificationStore::ReadFile(file_);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const NotificationStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
        }
        // Has to come before the service is built, since building it moves the broken file away.
        EXPECT_EQ(ReadBytes(file_), c.text) << "the listing changed the file";

        NotificationService game = Service("deny");
        EXPECT_TRUE(game.Schedule().notifications.empty());
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(ReadBytes(dir_ / "notifications.json.bad"), c.text);
        // Removed so that the next case finds its own .bad file and not this one.
        fs::remove(dir_ / "notifications.json.bad");
    }
    // A file nested past the readers' limit is refused before it is parsed.
    std::ofstream(file_) << std::string(5000, '[') << std::string(5000, ']');
    try {
        NotificationStore::ReadFile(file_);
        ADD_FAILURE() << "no error for a deeply nested file";
    } catch (const NotificationStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    fs::remove(file_);
    // No file at all is an empty schedule, and looking creates none.
    EXPECT_TRUE(NotificationStore::ReadFile(dir_ / "none.json").notifications.empty());
    EXPECT_FALSE(fs::exists(dir_ / "none.json"));
}

TEST(NotificationStore, ListsFireTimesInIsoLocalTime) {
    NotificationSchedule s;
    s.notifications.push_back(Reminder("one", 0));
    s.notifications[0].id = 1;
    setenv("TZ", "UTC-3", 1);  // three hours east of UTC
    // The C library need not notice a changed TZ until tzset is called, hence a call after setting
    // it and another after removing it.
    tzset();
    const std::string listing = NotificationStore::ListingJson(s);
    unsetenv("TZ");
    tzset();
    const auto json = nlohmann::json::parse(listing);
    // Hour 490000 since 1970 is 2025-11-24 16:00 UTC.
    EXPECT_EQ(json["notifications"][0]["fireTime"], "2025-11-24T19:00:00+03:00");
    // Unix seconds ignore the zone: 490000 * 3600 = 1764000000 whatever TZ says.
    EXPECT_EQ(json["notifications"][0]["fireTimeUnix"], 490000LL * 3600);
    EXPECT_EQ(json["notifications"][0]["smallIcon"], "icon_0");
}

TEST_F(ScheduleFolder, ScriptedAnswersArriveAfterTheirLatency) {
    struct Case {
        const char* settings;
        PermissionStatus status;
    } cases[] = {
        {"allow,latency=500", PermissionStatus::Allowed},
        {"deny,latency=500", PermissionStatus::Denied},
        {"dont-ask-again,latency=500", PermissionStatus::DeniedDontAskAgain},
        {"blocked,latency=500", PermissionStatus::NotificationsBlockedForApp},
    };
    for (const Case& c : cases) {
        // A new in-memory store for each case, so no earlier answer carries over into the next
        // request.
        NotificationService service(NotificationStore::InMemory(), NotificationsConfig::ParseOption(c.settings));
        const PermissionRequest request = service.RequestPermission();
        EXPECT_FALSE(service.HasPrompt()) << "a scripted answer shows no card";
        // Two steps of 0.3 s straddle the 500 ms latency: 300 ms is too early, 600 ms is past it.
        service.Tick(0.3f);
        EXPECT_EQ(request.Status(), PermissionStatus::RequestPending) << c.settings;
        service.Tick(0.3f);
        EXPECT_EQ(request.Status(), c.status) << c.settings;
        EXPECT_EQ(service.Permission(), c.status) << c.settings;
    }
    NotificationService never(NotificationStore::InMemory(), NotificationsConfig::ParseOption("pending"));
    const PermissionRequest pending = never.RequestPermission();
    never.Tick(3600);
    EXPECT_EQ(pending.Status(), PermissionStatus::RequestPending);
}

TEST_F(ScheduleFolder, ThePlayerAnswersTheCardAndTwoDenialsAreForGood) {
    auto service = std::make_unique<NotificationService>(NotificationStore::AtPath(file_), NotificationsConfig{});
    PermissionRequest first = service->RequestPermission();
    ASSERT_TRUE(service->HasPrompt());
    EXPECT_EQ(first.Status(), PermissionStatus::RequestPending);
    EXPECT_TRUE(service->AnswerPrompt(false));
    EXPECT_EQ(first.Status(), PermissionStatus::Denied);
    EXPECT_FALSE(service->HasPrompt());
    EXPECT_FALSE(service->AnswerPrompt(true)) << "no card, no answer";

    // Asked again after one denial, on a later start.
    service = std::make_unique<NotificationService>(NotificationStore::AtPath(file_), NotificationsConfig{});
    PermissionRequest second = service->RequestPermission();
    ASSERT_TRUE(service->HasPrompt());
    service->AnswerPrompt(false);
    EXPECT_EQ(second.Status(), PermissionStatus::DeniedDontAskAgain);

    service = std::make_unique<NotificationService>(NotificationStore::AtPath(file_), NotificationsConfig{});
    // The saved refusal settles the request at once, even though the default config would
    // otherwise show a card.
    EXPECT_EQ(service->RequestPermission().Status(), PermissionStatus::DeniedDontAskAgain);
    EXPECT_FALSE(service->HasPrompt());
}

TEST(NotificationService, DroppingAPendingRequestTakesItsCardAway) {
    NotificationService service(NotificationStore::InMemory(), NotificationsConfig{});
    {
        // The handle's scope is the point here: its destructor withdraws the request. The
        // permission then stays NotRequested, so dropping a request does not count as a denial.
        const PermissionRequest request = service.RequestPermission();
        EXPECT_TRUE(service.HasPrompt());
    }
    EXPECT_FALSE(service.HasPrompt());
    EXPECT_FALSE(service.AnswerPrompt(true));
    EXPECT_EQ(service.Permission(), PermissionStatus::NotRequested);
}

TEST(NotificationService, WarnsAboutAnUnregisteredChannel) {
    engine::LogCapture log;
    NotificationService service(NotificationStore::InMemory());
    service.SendNotification(Reminder("lost", 1), "nowhere");
    EXPECT_TRUE(log.ContainsSubstring("channel 'nowhere' is not registered"));
    // The missing channel only earns a warning; the notification is still scheduled under the name
    // it was given.
    EXPECT_EQ(service.Schedule().notifications.at(0).channel, "nowhere");
}

// A folder where the schedule cannot be saved says so once, not at every
// save; a schedule that cannot be read is left where it is.
TEST_F(ScheduleFolder, ASaveThatKeepsFailingIsToldOnceAndAnUnreadFileStays) {
    // A regular file in the parent's place makes the save fail even for root, which permission
    // bits would not.
    std::ofstream(dir_ / "blocker") << "a file where a folder should be";
    NotificationStore store = NotificationStore::AtPath(dir_ / "blocker" / NotificationStore::kFileName);
    for (int i = 0; i < 4; ++i) {
        store.Schedule().notifications.push_back(Reminder("again", i));
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1u);

    // Opening a FIFO for reading normally blocks until a writer appears, so the store has to find
    // out what the path is without waiting on it.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    // Drops the save error logged above, so the message checked below belongs to this store.
    log_.Clear();
    NotificationStore unread = NotificationStore::AtPath(file_);
    EXPECT_TRUE(unread.Schedule().notifications.empty());
    EXPECT_TRUE(fs::is_fifo(file_));
    // Unlike broken JSON, which is moved to .bad, this path is left alone. The += works on a copy,
    // so file_ keeps its value.
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".bad"));
    EXPECT_TRUE(log_.ContainsSubstring("not a regular file"));
}
