// A file saved by WriteFileAtomically is the old one or the new one, whole,
// whenever the game is killed, and a save that cannot be made says so and
// leaves the old file alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/AtomicWrite.h"
#include "tests/support/KillChild.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;

namespace {

// Big enough that a kill lands inside a write far more often than between two.
std::string Filled(char c) { return std::string(8 << 20, c); }

TEST(AtomicWrite, AKillMidWriteLeavesTheOldFileOrTheNewOneWhole) {
    TestDir dir;
    const fs::path file = dir.Path() / "save.json";
    const std::string old = "{\"gems\": 40}\n";
    for (int delayMs : {0, 3, 11, 29}) {
        SCOPED_TRACE(delayMs);
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomically(file, old, error)) << error;
        KillChildWhenReady(
            [&](int ready) {
                const std::string a = Filled('a'), b = Filled('b');
                std::string ignored;
                (void)!::write(ready, "r", 1);
                for (int i = 0;; ++i) engine::WriteFileAtomically(file, i % 2 ? b : a, ignored);
            },
            std::chrono::milliseconds(delayMs));
        const std::string left = ReadBytes(file);
        const bool whole = left == old || left == Filled('a') || left == Filled('b');
        EXPECT_TRUE(whole) << "a file of " << left.size() << " bytes was left";
        // The next save goes ahead whatever the kill left beside the file.
        ASSERT_TRUE(engine::WriteFileAtomically(file, old, error)) << error;
        EXPECT_EQ(ReadBytes(file), old);
        EXPECT_TRUE(dir.Matching(file.filename().string() + ".tmp").empty());
    }
}

TEST(AtomicWrite, ASaveThatCannotBeMadeSaysWhyAndKeepsTheOldFile) {
    TestDir dir;
    std::ofstream(dir.Path() / "plain") << "not a folder";
    fs::create_directories(dir.Path() / "folder" / "inside");
    struct Case {
        const char* name;
        fs::path file;
        const char* said;
    };
    for (const Case& c : {Case{"under a plain file", dir.Path() / "plain" / "save.json", "could not write"},
                          Case{"over a folder", dir.Path() / "folder", "could not replace"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::WriteFileAtomically(c.file, "{}", error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_NE(error.find(c.file.filename().string()), std::string::npos) << "the error names the file: " << error;
        EXPECT_TRUE(dir.Matching(c.file.filename().string() + ".tmp").empty()) << "nothing is left beside it";
    }
    EXPECT_EQ(ReadBytes(dir.Path() / "plain"), "not a folder");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder" / "inside"));
}

}  // namespace

// Saving what the file already holds leaves it as it is (no new file, no
// wait for the disk); anything else replaces it.
TEST(AtomicWrite, SavingTheSameBytesLeavesTheFileAlone) {
    TestDir dir;
    const fs::path file = dir.Path() / "schedule.json";
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(file, "{\"n\": 1}", error)) << error;
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Named as a writer that has gone would have named it.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    std::ofstream(file.string() + ".tmp-" + std::to_string(gone) + "-1") << "left by a killed save";
    ASSERT_TRUE(engine::WriteFileAtomically(file, "{\"n\": 1}", error)) << error;
    struct stat same {};
    ASSERT_EQ(::stat(file.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);
    EXPECT_TRUE(dir.Matching("schedule.json.tmp").empty());
    // A new file: made while the old one still stood, so its number differs.
    ASSERT_TRUE(engine::WriteFileAtomically(file, "{\"n\": 2}", error)) << error;
    struct stat changed {};
    ASSERT_EQ(::stat(file.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    for (const char* next : {"{\"n\": 2}", "{\"n\": 1} ", ""}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(engine::WriteFileAtomically(file, next, error)) << error;
        EXPECT_EQ(ReadBytes(file), next);
    }
}

// Games started together save the same file at once: every save lands whole,
// none fails for want of its own file beside it.
TEST(AtomicWrite, WritersAtOnceNeverShareTheirFileBesideIt) {
    TestDir dir;
    const fs::path file = dir.Path() / "notifications.json";
    std::vector<pid_t> writers;
    for (int w = 0; w < 4; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            std::string error;
            for (int i = 0; i < 150; ++i)
                failed += !engine::WriteFileAtomically(file, std::string(2000 + i, char('a' + w)), error);
            _exit(std::min(failed, 100));
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status) << " saves failed";
    }
    const std::string left = ReadBytes(file);
    ASSERT_GE(left.size(), 2000u);
    EXPECT_EQ(left, std::string(left.size(), left[0]));
    EXPECT_TRUE(dir.Matching("notifications.json.tmp").empty());
}
