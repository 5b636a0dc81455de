#include <gtest/gtest.h>

#include "AppRun.h"

namespace {

struct Refused {
    std::vector<std::string> args;
    const char* says;  // part of the message
};

}  // namespace

// Values that would make a run that never ends, or never starts right, are
// refused at once with a short message naming the option.
TEST(CommandLine, NonsenseValuesAreRefusedWithAShortMessage) {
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
        {{"--data-dir", ""}, "--data-dir"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--safe-area", "nan,0,100,100"}, "--safe-area"},
        {{"--safe-area", "0,0,inf,100"}, "--safe-area"},
        {{"--safe-area", "0,0,100"}, "--safe-area"},
        {{"--safe-area", "0,0,2000,100"}, "outside"},
        {{"--safe-area", "-10,0,100,100"}, "outside"},
        {{"--scene", "NoSuchScene"}, "NoSuchScene"},
    };
    AppRun app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = {"--headless", "--frames", "5", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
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
        {"--safe-area", "0,100,1080,1700"},
    };
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        std::vector<std::string> args = {"--headless", "--frames", "3", "--quiet", "--data-dir", app.DataArg()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = app.Run(args, std::chrono::seconds(30));
        EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    }
}
