// The autoplayer plays as a good player: only taps, and the run goes on.

#include <nlohmann/json.hpp>

#include "RunFixture.h"
#include "game/run/Autoplayer.h"
#include "game/run/RunSummary.h"

TEST_F(RunTest, FiveMinutesOfAutoplayKeepRollingAtFullSpeed) {
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    Load();
    Frame(36000);
    eng.RemoveSystem(&autoplayer);
    const auto summary = nlohmann::json::parse(RunSummaryJson());
    std::printf("%s\n", summary.dump().c_str());
    const std::string state = summary["state"];
    EXPECT_TRUE(state == "rolling" || state == "jumping") << state;
    EXPECT_GE(summary["score"].get<int>(), 500);
    EXPECT_FLOAT_EQ(summary["speed"].get<float>(), 6);
    EXPECT_EQ(summary["livePlanks"].get<int>(), 20);
}
