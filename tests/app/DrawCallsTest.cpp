// The screens with the most on them, drawn in a window on SDL's offscreen
// driver: scene, UI and overlays together stay within a handful of draw
// calls a frame (the UI's pictures and glyphs share one texture).

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "AppRun.h"

namespace {

struct ScreenCase {
    const char* name;
    std::vector<std::string> prefs;  // stored before the run: key, value
    std::vector<std::string> args;
};

constexpr int kMostDrawCalls = 8;

}  // namespace

TEST(DrawCalls, TheBusiestScreensStayWithinAHandful) {
    const ScreenCase cases[] = {
        {"the shop with every skin owned, under the permission card",
         {"unlockedSkins", "0,1,2,3,4,5,6,7,8,9,10,11"},
         {"--scene", "Shop", "--frames", "60"}},
        {"the waiting screen, a run, the end panel and the next wait",
         {},
         {"--scene", "Game", "--notifications", "deny", "--frames", "700", "--autoplay", "--autoplay-miss-every", "2"}},
        {"a run, the revive offer and the rewarded ad over it",
         {},
         {"--scene", "Game", "--notifications", "deny", "--frames", "1150", "--autoplay", "--autoplay-miss-every",
          "16"}},
    };
    // Each in a run of its own, side by side.
    std::vector<AppRun> apps(std::size(cases));
    std::vector<std::future<test_support::ChildResult>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ScreenCase& c = cases[i];
        AppRun& app = apps[i];
        if (!c.prefs.empty()) {
            ASSERT_EQ(app.Run({"prefs", "--data-dir", app.DataArg(), "set", c.prefs[0], c.prefs[1]}).status, 0);
        }
        std::vector<std::string> args = c.args;
        for (const char* a : {"--dt", "0.0166667", "--seed", "7", "--stats", "--quiet", "--data-dir"}) {
            args.emplace_back(a);
        }
        args.push_back(app.DataArg());
        auto env = app.Env();
        env.emplace_back("SDL_VIDEODRIVER=offscreen");
        // The GL driver leaves allocations of its own at exit, which a
        // sanitizer build's leak check would count as the game's.
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
        // The GL driver's own threads sync in code the thread checker cannot
        // see; only reports that pass through the driver are left out.
        const std::string quiet = app.DataArg() + "/gl-driver.supp";
        std::ofstream(quiet) << "race:*_dri.so\n";
        env.emplace_back("TSAN_OPTIONS=suppressions=" + quiet);
        runs.push_back(std::async(std::launch::async, [argv = app.Args(args), env] {
            return test_support::RunChild(argv, std::chrono::minutes(3), env);
        }));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto r = runs[i].get();
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string said = r.out + r.err;
        const size_t at = said.find("draw calls per frame ");
        const size_t max = said.find("(max ", at);
        ASSERT_TRUE(at != std::string::npos && max != std::string::npos) << said;
        const int most = std::stoi(said.substr(max + 5));
        EXPECT_GE(most, 2) << "the scene and its UI were drawn";
        EXPECT_LE(most, kMostDrawCalls);
    }
}
