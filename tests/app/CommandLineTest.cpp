/*
 * Runs the game with one set of options at a time and judges it by exit status and stderr. Two
 * tables face each other: values that must be refused with a short message, and unusual ones that
 * must be taken. The other two tests follow a value further in, to a picture file that cannot be
 * written and to the seed that the log reports. Runs that need a changed environment call RunChild
 * themselves, because AppRun::Run passes only its own.
 */
#include <gtest/gtest.h>

#include "AppRun.h"

namespace {

struct Refused {
    // The option, then its value; the trace below reads both, so a case needs at least two
    // entries.
    std::vector<std::string> args;
    const char* says;  // part of the message
};

}  // namespace

// Values that would make a run that never ends, or never starts right, are
// refused at once with a short message naming the option.
TEST(CommandLine, NonsenseValuesAreRefusedWithAShortMessage) {
    // 9223372036854775808 is 2^63, one more than a signed 64-bit number holds. The value of 400
    // nines also tests the message, which may not echo it whole and stay under the 300 characters
    // allowed below.
    const Refused cases[] = {
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "10"}, "--dt"},
        {{"--dt", "1e300"}, "--dt"},
        {{"--dt", "-0.01"}, "--dt"},
        {{"--frames", "9223372036854775808"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", std::string(400, '9')}, "--frames"},
        {{"--tap-at", "-5"}, "--tap-at"},
        {{"--tap-at", "1,,2"}, "--tap-at"},
        {{"--tap-at", "3,"}, "--tap-at"},
        {{"--tap-at", "5@0.5"}, "FRAME@X,Y"},
        {{"--tap-at", "5@left,0.5"}, "FRAME@X,Y"},
        {{"--tap-at", "5@-1,3"}, "FRAME@X,Y"},
        {{"--key-at", "5:jump"}, "FRAME:KEY"},
        {{"--key-at", "5"}, "FRAME:KEY"},
        {{"--key-at", "1:press,,2:back"}, "FRAME:KEY"},
        {{"--key-at", "-1:press"}, "FRAME:KEY"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--safe-area", "nan,0,100,100"}, "--safe-area"},
        {{"--safe-area", "0,0,inf,100"}, "--safe-area"},
        {{"--safe-area", "0,0,100"}, "--safe-area"},
        {{"--safe-area", "0,0,2000,100"}, "outside"},
        {{"--safe-area", "-10,0,100,100"}, "outside"},
        {{"--scene", "NoSuchScene"}, "NoSuchScene"},
        // An empty value is never taken in silence.
        {{"--ads", ""}, "--ads"},
        {{"--scene", ""}, "--scene"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--language", ""}, "--language"},
        {{"--safe-area", ""}, "--safe-area"},
        {{"--msaa", ""}, "--msaa"},
        {{"--notifications", ""}, "--notifications"},
        {{"--screenshot", "x.jpg"}, ".png"},
    };
    AppRun app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = {"--headless", "--frames", "5", "--quiet"};
        // The case comes after the common options, so a --frames case gives that option twice, and
        // the bad second value must still be noticed.
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The empty --data-dir case has to stand alone, without a good folder given after it.
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", app.DataArg()});
        const auto r = app.Run(args, std::chrono::seconds(20));
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 300u) << r.err;  // readable bounds, not hundreds of digits
    }
}

TEST(CommandLine, EdgeValuesThatMakeSenseAreTaken) {
    AppRun app;
    const std::vector<std::string> cases[] = {
        {"--dt", "0.1"},
        {"--dt", "0.0001"},
        {"--seed", "18446744073709551615"},
        {"--tap-at", "1,2", "--tap-at", "3"},
        {"--tap-at", "1@0.5,0.25,2@540,900,3"},
        {"--key-at", "1:press,2:next", "--key-at", "2:back"},
        {"--safe-area", "0,100,1080,1700"},
        {"--dt=0.01", "--seed=3"},
        {"--summary=true", "--verbose=0"},
    };
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        std::vector<std::string> args = {"--headless", "--frames", "3", "--quiet", "--data-dir", app.DataArg()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = app.Run(args, std::chrono::seconds(30));
        EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    }
}

// A picture that cannot be written is a failed run, said so.
TEST(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    AppRun app;
    auto env = app.Env();
    // No --headless in these runs: SDL's offscreen driver gives them a window to draw in without a
    // display.
    env.push_back("SDL_VIDEODRIVER=offscreen");
    // A full disk: a name the option takes, leading to /dev/full.
    const auto full = app.Dir().Path() / "full.png";
    std::filesystem::create_symlink("/dev/full", full);
    // Two ways to fail: /dev/full can be opened but refuses every write, while the second path
    // lies in a folder that does not exist.
    for (const std::string& file : {full.string(), app.Dir().Path().string() + "/no/such/folder/x.png"}) {
        SCOPED_TRACE(file);
        const auto r =
            test_support::RunChild(app.Args({"--frames", "3", "--screenshot", file, "--data-dir", app.DataArg()}),
                                   std::chrono::seconds(60), env);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_NE(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
        // The message must not give a picture's size for a file that was not written.
        EXPECT_EQ(r.err.find("(540x960)"), std::string::npos) << r.err;
    }
}

// Every bit of a seed reaches the ad stand-in: 2^32 is not seed 0 again.
TEST(CommandLine, ALargeSeedReachesTheAdStandInWhole) {
    AppRun app;
    std::string seeds[2];
    int i = 0;
    for (const char* seed : {"0", "4294967296"}) {
        const auto r = app.Run({"--headless", "--frames", "3", "--seed", seed, "--data-dir", app.DataArg()});
        ASSERT_EQ(r.status, 0) << r.err;
        // The inner find skips to the ad line, so a seed= printed earlier is not taken. If that
        // line is missing, the search starts at npos, finds nothing and the assert below fails.
        const size_t at = r.err.find("seed=", r.err.find("Ads: stand-in running"));
        ASSERT_NE(at, std::string::npos) << r.err;
        // Cuts from seed= up to the next comma or full stop, so "seed=42, ..." leaves "seed=42".
        seeds[i++] = r.err.substr(at, r.err.find_first_of(",.", at) - at);
    }
    EXPECT_NE(seeds[0], seeds[1]);
}
