#include <gtest/gtest.h>

#include "AppRun.h"

namespace {

struct Usage {
    std::vector<std::string> args;
    const char* firstLine;  // the whole of stderr's first line
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

// Whichever layer finds the mistake, a usage error is one line on stderr
// and status 2, and a near miss names what was meant.
TEST(UsageErrors, EndWithStatusTwoAndOneLine) {
    const Usage cases[] = {
        {{"-headless"}, "octaroll: unknown option '-headless'; did you mean '--headless'?"},
        {{"-frames=10"}, "octaroll: unknown option '-frames=10'; did you mean '--frames'?"},
        {{"-zzzz"}, "octaroll: unknown option '-zzzz'; options start with two dashes"},
        {{"--headles"}, "octaroll: unknown option '--headles'; did you mean '--headless'?"},
        {{"--auto"}, "octaroll: unknown option '--auto'; did you mean '--autoplay'?"},
        {{"--colour"}, "octaroll: unknown option '--colour'"},
        {{"pref"}, "octaroll: unknown command 'pref'; did you mean 'prefs'?"},
        {{"notification"}, "octaroll: unknown command 'notification'; did you mean 'notifications'?"},
        {{"prefs", "sett", "gems", "4"}, "octaroll prefs: unknown command 'sett'; did you mean 'set'?"},
        {{"prefs", "--headless"}, "octaroll prefs: unknown option '--headless'"},
        {{"prefs", "set", "gem", "4"}, "octaroll prefs: 'gem' is not a preference; did you mean 'gems'?"},
        {{"prefs", "set", "gems", "many"},
         "octaroll prefs: gems holds a whole number from -2147483648 to 2147483647, not 'many'"},
        {{"prefs", "set", "gems"}, "octaroll prefs set: VALUE is required"},
        {{"--frames", "-1"}, "octaroll: --frames: wants a whole number of frames from 0 to 2^63-1, not '-1'"},
        {{"--msaa", "3"}, "octaroll: --msaa: 3 not in {0,2,4,8}"},
        {{"--headless", "--window", "12x12"},
         "octaroll: --window wants WIDTHxHEIGHT in pixels, e.g. 540x960, not '12x12'"},
        {{"--headless", "--scene", "NoSuchScene"}, "octaroll: no scene 'NoSuchScene' in the build list"},
        // One value an option: a second one would win in silence.
        {{"--frames", "1", "--frames=2"}, "octaroll: --frames is given twice"},
        {{"--headless", "--frames"}, "octaroll: --frames wants a value: N"},
        {{"--seed", "--headless"}, "octaroll: --seed wants a value: N"},
        {{"--headless=maybe"}, "octaroll: --headless is a switch: true or false (or 1 or 0), not 'maybe'"},
        {{"--msaa=3"}, "octaroll: --msaa: 3 not in {0,2,4,8}"},
        {{"--headless", "--", "prefs"}, "octaroll: unexpected argument 'prefs'"},
        {{"prefs", "set", "gems", "4", "more"}, "octaroll prefs set: unexpected argument 'more'"},
        {{"prefs", "set", "gems", "4", "--data-dri", "x"},
         "octaroll prefs set: unknown option '--data-dri'; did you mean '--data-dir'?"},
        // A number with a minus is a value, not an option.
        {{"prefs", "set", "gems", "-5"}, "octaroll prefs: gems counts up from 0, so it cannot be -5"},
    };
    AppRun app;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        // The folder goes first: the game's own option, taken before a sub-command.
        args.insert(args.begin(), {"--data-dir", app.DataArg()});
        const auto r = app.Run(args, std::chrono::seconds(20));
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(FirstLine(r.err), c.firstLine);
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line only:\n" << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Asking for help or the version is an answer, on stdout, with status 0.
TEST(UsageErrors, HelpAndVersionAreAnswers) {
    const Usage cases[] = {
        {{"--help"}, "Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top."},
        {{"-h"}, "Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top."},
        {{"prefs", "--help"}, "Print every stored preference as one JSON object"},
        {{"--version"}, "octaroll " OCTAROLL_VERSION},
    };
    AppRun app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto r = app.Run(c.args, std::chrono::seconds(20));
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(FirstLine(r.out), c.firstLine);
        EXPECT_EQ(r.err, "");
    }
}

// A desktop player does not see what only an iPhone would say, nor ALSA's
// own complaints on a machine without a sound card; --verbose shows them.
TEST(UsageErrors, PlatformLinesWaitForVerbose) {
    AppRun quiet, verbose;
    auto r = quiet.Run({"--headless", "--frames", "240", "--data-dir", quiet.DataArg()}, std::chrono::seconds(30));
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err.find("not iOS"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("REQUEST STATUS"), std::string::npos) << r.err;

    r = verbose.Run({"--headless", "--frames", "240", "--data-dir", verbose.DataArg(), "--verbose"},
                    std::chrono::seconds(30));
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_NE(r.err.find("App tracking transparency status check skipped because the platform is not iOS."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("REQUEST STATUS : Denied"), std::string::npos) << r.err;
}

// ALSA with no device to open (here: an empty configuration) says so in
// lines of its own; the player sees one line of ours, without a "Warning".
TEST(UsageErrors, NoSoundCardIsOneQuietLine) {
    AppRun app;
    const auto config = app.Dir().Path() / "empty-alsa.conf";
    WriteText(config, "");
    const auto r = test_support::RunChild(
        app.Args({"--frames", "30", "--data-dir", app.DataArg()}), std::chrono::seconds(30),
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + config.string(),
         "ASAN_OPTIONS=detect_leaks=0"});  // the GL driver's own
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Warning: No sound"), std::string::npos) << r.err;
    const size_t line = r.err.find("No sound: ");
    ASSERT_NE(line, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("No sound: ", line + 1), std::string::npos) << r.err;
}
