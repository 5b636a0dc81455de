/*
 * Checks what a log line looks like and whom it reaches: registered sinks get the bare text with
 * its level, while the console, read back by pointing stderr at a file, adds prefixes and can be
 * silenced. Later tests put sinks under stress from many threads, from sinks that log or change
 * the sink list during their own call, and from one that throws. Console settings and sinks are
 * shared by the whole process, so each test puts back what it changed; otherwise the tests after
 * it would be affected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Sends stderr to a file for the life of the object and hands back what was
// written.
class StderrToFile {
public:
    // Puts a temporary file in the place of descriptor 2. mkstemp fills in the X's, so the path is
    // taken after it; the flush sends text already buffered to the old stderr. The duplicate in
    // saved_ is the only way back, and fd can be closed because descriptor 2 keeps the file open.
    StderrToFile() {
        char name[] = "/tmp/octaroll-log-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrToFile() {
        Restore();
        std::remove(path_.c_str());
    }
    // Ends the redirection before reading, so that buffered text is in the file. Lines logged
    // after this call go to the real stderr and are not captured.
    std::string Text() {
        Restore();
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    // saved_ is -1 once stderr is back, so the destructor can call this again after Text without
    // closing a descriptor twice.
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

}  // namespace

TEST(Log, SinksGetBareLinesWithTheirLevel) {
    struct Case {
        LogLevel level;
        void (*write)(std::string_view);
    };
    const Case cases[] = {
        {LogLevel::Info, &Log::Info}, {LogLevel::Warning, &Log::Warning}, {LogLevel::Error, &Log::Error}};
    for (const auto& c : cases) {
        // A fresh capture for each level keeps the expected count at 2: one line from the named
        // function, one from Write.
        LogCapture capture;
        c.write("Banner ad loaded.");
        Log::Write(c.level, "Prefix: 7");
        const auto entries = capture.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].text, "Banner ad loaded.");
        EXPECT_EQ(entries[1].text, "Prefix: 7");
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_EQ(capture.CountLevel(c.level), 2u);
    }
}

TEST(Log, CaptureQueries) {
    LogCapture capture;
    Log::Info("Reward granted.");
    Log::Info("Reward granted.");
    Log::Warning("Reward granted twice.");
    EXPECT_TRUE(capture.Contains("Reward granted."));
    EXPECT_FALSE(capture.Contains("Reward granted"));  // exact line only
    EXPECT_EQ(capture.Count("Reward granted."), 2u);
    // Count compares whole lines, as Contains does; only ContainsSubstring looks inside them.
    EXPECT_EQ(capture.Count("Reward"), 0u);
    EXPECT_TRUE(capture.ContainsSubstring("twice"));
    EXPECT_FALSE(capture.ContainsSubstring("thrice"));
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Reward granted.", "Reward granted.", "Reward granted twice."}));
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    Log::Info("After clear.");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"After clear."});
}

TEST(Log, CaptureSeesOnlyLinesWhileAlive) {
    Log::Info("Before.");
    std::vector<std::string> outer;
    {
        LogCapture capture;
        Log::Info("During.");
        outer = capture.Lines();
    }
    Log::Info("After.");
    EXPECT_EQ(outer, std::vector<std::string>{"During."});
}

TEST(Log, ConsolePrefixesOnlyWarningsAndErrors) {
    LogCapture capture;
    StderrToFile err;
    Log::Info("Consent form shown.");
    Log::Warning("Consent form failed to load.");
    Log::Error("No ad unit.");
    EXPECT_EQ(err.Text(), "Consent form shown.\nWarning: Consent form failed to load.\nError: No ad unit.\n");
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Consent form shown.", "Consent form failed to load.", "No ad unit."}));
}

// Debug lines reach every sink, and the console only when it is verbose.
TEST(Log, DebugLinesReachTheConsoleOnlyWhenVerbose) {
    LogCapture capture;
    StderrToFile err;
    Log::Debug("REQUEST STATUS : Denied");
    Log::SetConsoleVerbose(true);
    Log::Debug("App tracking transparency skipped.");
    // Set back before the last line, which shows that Info does not depend on the verbose switch.
    // Both debug lines still reach the capture.
    Log::SetConsoleVerbose(false);
    Log::Info("Consent form shown.");
    EXPECT_EQ(err.Text(), "App tracking transparency skipped.\nConsent form shown.\n");
    EXPECT_EQ(capture.CountLevel(LogLevel::Debug), 2u);
}

TEST(Log, ConsoleCanBeSwitchedOff) {
    // The test ends by switching the console on, which restores the old state only if it was on to
    // begin with.
    ASSERT_TRUE(Log::ConsoleEnabled());
    LogCapture capture;
    StderrToFile err;
    Log::SetConsole(false);
    Log::Error("Silent on the console.");
    Log::SetConsole(true);
    EXPECT_EQ(err.Text(), "");
    EXPECT_TRUE(capture.Contains("Silent on the console."));
}

// The sink below keeps no lock of its own: whole lines come out only if Log
// hands lines to sinks one at a time.
TEST(Log, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::string joined;
    const int id = Log::AddSink([&](LogLevel, std::string_view line) {
        for (char c : line) joined.push_back(c);
        joined.push_back('\n');
    });
    LogCapture capture;
    Log::SetConsole(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread repeats its own
        // letter 60 times, so a line mixed from two threads matches none of the expected texts.
        threads.emplace_back([t] {
            const std::string line = "thread " + std::to_string(t) + " " + std::string(60, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) Log::Write(i % 2 ? LogLevel::Warning : LogLevel::Info, line);
        });
    }
    // The threads must be finished before the sink is removed and joined is read, since the string
    // has no lock.
    for (auto& th : threads) th.join();
    Log::SetConsole(true);
    Log::RemoveSink(id);

    std::istringstream in(joined);
    std::string got;
    std::vector<int> perThread(kThreads, 0);
    int total = 0;
    while (std::getline(in, got)) {
        ++total;
        bool known = false;
        for (int t = 0; t < kThreads; ++t) {
            if (got == "thread " + std::to_string(t) + " " + std::string(60, static_cast<char>('a' + t))) {
                ++perThread[t];
                known = true;
            }
        }
        ASSERT_TRUE(known) << "torn line: " << got;
    }
    // 8 threads * 400 lines = 3200; a lost or doubled line changes the total.
    EXPECT_EQ(total, kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(perThread[t], kLines);
        EXPECT_EQ(capture.Count("thread " + std::to_string(t) + " " + std::string(60, static_cast<char>('a' + t))),
                  static_cast<size_t>(kLines));
    }
}

// Captures come and go while other threads log; a removed sink must never be
// called after its owner is gone (ASan and TSan see it if it is).
TEST(Log, RemovedSinkIsNeverCalledAgain) {
    Log::SetConsole(false);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&] {
            while (!stop.load()) Log::Info("busy");
        });
    }
    for (int i = 0; i < 200; ++i) {
        // Each round adds a capture and destroys it while four threads are logging, so removal
        // often meets a delivery in progress.
        auto capture = std::make_unique<LogCapture>();
        std::this_thread::yield();
        capture.reset();
    }
    stop = true;
    // The writers refer to stop on this stack frame, so they are joined before it goes away.
    for (auto& w : writers) w.join();
    Log::SetConsole(true);

    int calls = 0;
    const int id = Log::AddSink([&](LogLevel, std::string_view) { ++calls; });
    Log::Info("one");
    Log::RemoveSink(id);
    Log::Info("two");
    EXPECT_EQ(calls, 1);
}

TEST(Log, SinksMayLogAddAndRemoveSinksFromInsideTheirCall) {
    LogCapture capture;
    Log::SetConsole(false);
    int selfId = 0;
    int selfCalls = 0;
    // selfId is captured by reference because AddSink returns the id only after the lambda is
    // built. The echo is written before the sink removes itself, so the sink sees it as well.
    selfId = Log::AddSink([&](LogLevel, std::string_view line) {
        ++selfCalls;
        if (line == "trigger") {
            Log::Info("echo from a sink");
            Log::RemoveSink(selfId);
        }
    });
    int added = 0;
    int addedCalls = 0;
    const int adderId = Log::AddSink([&](LogLevel, std::string_view line) {
        // The check for 0 makes this add one sink only. It comes after the echo was logged, so the
        // new sink sees neither line.
        if (line == "trigger" && added == 0) added = Log::AddSink([&](LogLevel, std::string_view) { ++addedCalls; });
    });
    Log::Info("trigger");
    Log::Info("later");
    Log::SetConsole(true);
    // These lambdas hold references to local variables, so they have to be off the list before the
    // test returns.
    Log::RemoveSink(adderId);
    Log::RemoveSink(added);

    // The capture was added first, so it saw "trigger" before the echo.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"trigger", "echo from a sink", "later"}));
    EXPECT_EQ(selfCalls, 2);   // "trigger" and the echo it wrote, then gone
    EXPECT_EQ(addedCalls, 1);  // added during "trigger": first line is "later"
}

TEST(Log, SinkThatAlwaysLogsDoesNotRecurseForever) {
    LogCapture capture;
    Log::SetConsole(false);
    // Each line this sink receives makes it log a longer one: x, x!, x!! and so on. The capture
    // must end up with fewer than 10 lines, so Log has to cut the chain short.
    const int id = Log::AddSink([](LogLevel, std::string_view line) { Log::Info(std::string(line) + "!"); });
    Log::Info("x");
    Log::RemoveSink(id);
    Log::SetConsole(true);
    EXPECT_TRUE(capture.Contains("x"));
    EXPECT_LT(capture.Lines().size(), 10u);
}

TEST(Log, ThrowingSinkDoesNotStopOthersOrTheCaller) {
    Log::SetConsole(false);
    // Registered ahead of the capture, so the line gets there only if the exception is caught for
    // each sink and not around the whole delivery.
    const int id = Log::AddSink([](LogLevel, std::string_view) { throw std::runtime_error("sink broke"); });
    LogCapture capture;
    EXPECT_NO_THROW(Log::Error("still delivered"));
    Log::RemoveSink(id);
    Log::SetConsole(true);
    EXPECT_TRUE(capture.Contains("still delivered"));
}
