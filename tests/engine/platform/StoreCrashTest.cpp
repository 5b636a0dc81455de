// A process that saves in a loop, killed at random moments, over and over:
// every save it reported finished is on the disk, and the store opens clean.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/support/BrokenStore.h"
#include "tests/support/KillChild.h"
#include "tests/support/TestDir.h"

namespace {

constexpr int kKills = 100;
// Seconds on an idle machine; the bound is for one that is very busy.
constexpr auto kTimeBound = std::chrono::seconds(200);

// The child: counts up, saves, then reports the count it saved.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int report) {
    auto store = engine::PreferenceStore::Open(file);
    int32_t n = store->GetInt("n");
    for (;;) {
        ++n;
        store->SetInt("n", n);
        store->SetString("n-text", std::to_string(n));
        if (!store->Save()) _exit(3);
        if (write(report, &n, sizeof n) != sizeof n) _exit(4);
    }
}

}  // namespace

TEST(StoreCrash, NothingReportedSavedIsLostWhenKilledAtRandom) {
    TestDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    std::mt19937 rng(20261223);
    const auto started = std::chrono::steady_clock::now();
    int32_t lastReported = 0;
    int kills = 0;
    for (; kills < kKills && std::chrono::steady_clock::now() - started < kTimeBound; ++kills) {
        const auto [pid, readEnd] = ForkWithPipe([&](int writeEnd) { SaveForever(file, writeEnd); });
        ASSERT_GE(pid, 0) << "no child process";
        // Most kills land among the saves: counted from the first save, not
        // from the start, which a busy machine can delay past any fixed wait.
        // Every fourth may land anywhere, opening included.
        int32_t n = 0;
        if (kills % 4 != 0) {
            pollfd first{readEnd, POLLIN, 0};
            ASSERT_EQ(poll(&first, 1, 30000), 1) << "the saver saved nothing within 30 s";
            ASSERT_EQ(read(readEnd, &n, sizeof n), ssize_t(sizeof n)) << "the saver stopped before its first save";
            lastReported = std::max(lastReported, n);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Whatever it reported before it died.
        while (read(readEnd, &n, sizeof n) == sizeof n) lastReported = std::max(lastReported, n);
        close(readEnd);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with " << WEXITSTATUS(status);

        // Opened as the game opens it: a save cut short is rolled back.
        engine::LogCapture log;
        auto store = engine::PreferenceStore::Open(file);
        ASSERT_FALSE(store->IsInMemory());
        const int32_t onDisk = store->GetInt("n");
        ASSERT_GE(onDisk, lastReported) << "after kill " << kills;
        ASSERT_EQ(store->GetString("n-text"), onDisk ? std::to_string(onDisk) : "");
        EXPECT_TRUE(log.Lines().empty());
        lastReported = onDisk;
    }
    EXPECT_GE(kills, kKills) << "only " << kills << " kills within the time bound";
    EXPECT_TRUE(dir.Matching("prefs.sqlite3.corrupt-").empty());
    EXPECT_GT(lastReported, 0);
}

// A game killed while it salvages a damaged store: whenever it dies, the
// next start finds every value, in the broken file still or in the new one.
TEST(StoreCrash, NoValueIsLostWhenKilledDuringASalvage) {
    TestDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    constexpr int kValues = 200;
    {
        auto store = engine::PreferenceStore::Open(file);
        for (int i = 0; i < kValues; ++i) store->SetInt("v" + std::to_string(i), i * 7);
        ASSERT_TRUE(store->Save());
    }
    broken_store::AddNullValue(file, "broken");
    const std::string damaged = ReadBytes(file);

    std::mt19937 rng(20270104);
    const auto started = std::chrono::steady_clock::now();
    int kills = 0, finished = 0;
    for (; kills < 40 && std::chrono::steady_clock::now() - started < kTimeBound; ++kills) {
        for (const auto& left : dir.Matching("prefs.sqlite3")) std::filesystem::remove(left);
        WriteBytes(file, damaged);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::LogCapture quiet;
            engine::PreferenceStore::Open(file).reset();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        finished += WIFEXITED(status);

        engine::LogCapture log;
        auto store = engine::PreferenceStore::Open(file);
        ASSERT_FALSE(store->IsInMemory()) << "after kill " << kills;
        for (int i = 0; i < kValues; ++i) ASSERT_EQ(store->GetInt("v" + std::to_string(i), -1), i * 7) << i;
        EXPECT_FALSE(store->HasKey("broken"));
        EXPECT_TRUE(dir.Matching("prefs.sqlite3.salvage-").empty()) << "after kill " << kills;
    }
    EXPECT_GE(kills, 40);
    EXPECT_LT(finished, kills) << "no kill came before the salvage ended";
}
