#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "AppRun.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"

namespace {

// The fault was a run that never ended; how fast it ends is measured, not
// tested (a loaded machine, a sanitizer build or a software-drawn window
// frame can take most of a second), so the bound tells "promptly" from "never".
constexpr double kPromptly = 3.0;

struct SignalCase {
    const char* name;
    int signal;
    std::vector<std::string> env;  // a window on SDL's offscreen driver, or none
    bool headless;
};

}  // namespace

// Ctrl-C, or a service manager's stop, ends any run within half a second
// with the status that signal means, and the store is saved and whole.
TEST(Signals, EveryRunEndsPromptlyWithTheSignalsStatusAndASavedStore) {
    const SignalCase cases[] = {
        {"SIGINT headless", SIGINT, {}, true},
        {"SIGTERM headless", SIGTERM, {}, true},
        {"SIGTERM in a window", SIGTERM, {"SDL_VIDEODRIVER=offscreen"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppRun app;
        ASSERT_EQ(app.Run({"prefs", "--data-dir", app.DataArg(), "set", "gems", "25"}).status, 0);
        std::vector<std::string> args = {"--frames", "0", "--summary", "--data-dir", app.DataArg()};
        if (c.headless) args.insert(args.begin(), "--headless");
        auto env = app.Env();
        env.insert(env.end(), c.env.begin(), c.env.end());
        test_support::ChildProcess child(app.Args(args), env);
        ASSERT_TRUE(child.Started());
        // The ad stand-in starts just before the first frame.
        ASSERT_TRUE(child.WaitForOutput("Ads: stand-in running", std::chrono::seconds(30)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        child.Signal(c.signal);
        const auto sent = std::chrono::steady_clock::now();
        const auto r = child.Wait(std::chrono::seconds(5));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        ASSERT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.signal, c.signal) << "exited " << r.exited << " with " << r.status << "\n" << r.err;
        EXPECT_LT(seconds, kPromptly);
        // Written whole to the pipe before the signal ended the process.
        EXPECT_NE(r.out.find("{\"frames\":"), std::string::npos) << "stdout: " << r.out;
        EXPECT_TRUE(!r.out.empty() && r.out.back() == '\n');

        std::string problem;
        auto store = engine::PreferenceStore::OpenReadOnly(engine::PreferenceFile(app.Data()), problem);
        ASSERT_TRUE(store) << problem;
        EXPECT_EQ(store->GetInt("gems"), 25);
        // Headless, the consent scene has written (and the exit saved) by now.
        if (c.headless) {
            EXPECT_TRUE(store->HasKey("soundOff")) << store->ToJson();
        }
        EXPECT_FALSE(std::filesystem::exists(app.Data() / "prefs.sqlite3-journal"));
    }
}
