// The autoplayer plays as a good player: only taps, and the run goes on.

#include <nlohmann/json.hpp>

#include "RunFixture.h"
#include "game/run/Autoplayer.h"
#include "game/run/GameOverScreen.h"
#include "game/run/RunSummary.h"

TEST_F(RunTest, FiveMinutesOfAutoplayKeepRollingAtFullSpeed) {
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    Load();
    Frame(36000);
    const auto summary = nlohmann::json::parse(RunSummaryJson());
    std::printf("%s\n", summary.dump().c_str());
    const std::string state = summary["state"];
    EXPECT_TRUE(state == "rolling" || state == "jumping") << state;
    EXPECT_GE(summary["score"].get<int>(), 500);
    EXPECT_FLOAT_EQ(summary["speed"].get<float>(), 6);
    EXPECT_EQ(summary["livePlanks"].get<int>(), 20);
}

TEST_F(RunTest, AutoplayerGoesAgainFromTheEndPanel) {
    StartRun();
    while (GameManager::GameStarted) Frame();  // a run nobody plays
    Seconds(0.6f);
    GameManager* ended = &Game();
    ASSERT_TRUE(ended->gameOverScreen->Owner().ActiveSelf());
    Autoplayer autoplayer(Autoplayer::Settings{0.4f, 1.0f, true, 0.6f});
    eng.AddSystem(&autoplayer);
    Seconds(0.9f);
    EXPECT_EQ(&Game(), ended) << "the panel stays a moment, as for a player";
    Seconds(3);
    EXPECT_NE(&Game(), ended) << "the restart button was pressed";
    EXPECT_TRUE(GameManager::GameStarted) << "and the new run's prompt too";
}

TEST_F(RunTest, AutoplayerPressesWhatCoversTheGameAndNothingElse) {
    Autoplayer autoplayer;
    int covered = 240;  // frames something lies over the game
    // As a real overlay does, it keeps the pointer from the game meanwhile.
    autoplayer.SetOverlayPress([&]() -> std::optional<engine::Vector2> {
        engine::Input::SetSwallowed(covered > 0);
        if (covered <= 0) return std::nullopt;
        return engine::Vector2(100, 200);
    });
    eng.AddSystem(&autoplayer);
    Load();
    for (; covered > 0; --covered) {
        Frame();
        if (engine::Input::RawPointerDown()) {
            EXPECT_EQ(engine::Input::PointerPosition(), engine::Vector2(100, 200));
        }
    }
    EXPECT_FALSE(GameManager::GameStarted) << "the prompt waits while something covers it";
    EXPECT_EQ(autoplayer.TapsQueued(), 3) << "two seconds covered: a press after each look of 0.6 seconds";
    Seconds(1);
    EXPECT_TRUE(GameManager::GameStarted);
}

namespace {
struct JumpCase {
    float speed;
    float dt;
};
class LongestJumpTest : public RunTest, public ::testing::WithParamInterface<JumpCase> {};
}  // namespace

// The bot skips working a jump out while the ball is farther from the
// take-off than the longest jump: that bound must hold at every speed.
TEST_P(LongestJumpTest, NoJumpIsLongerThanTheBound) {
    Load();
    Frame();
    GameManager& game = Game();
    RunOf(game).speed = GetParam().speed;
    const float dt = GetParam().dt;
    const float jump = Autoplayer::JumpDistance(game, dt);
    EXPECT_LE(jump, Autoplayer::LongestJump(game, dt));
    EXPECT_LT(Autoplayer::LongestJump(game, dt), jump * 1.1f + 3 * dt * game.maxSpeed) << "and stays near it";
}

INSTANTIATE_TEST_SUITE_P(Speeds, LongestJumpTest,
                         ::testing::Values(JumpCase{3, 1.0f / 120}, JumpCase{4.5f, 1.0f / 120}, JumpCase{6, 1.0f / 120},
                                           JumpCase{7, 1.0f / 120}, JumpCase{0, 1.0f / 120}, JumpCase{-1, 1.0f / 60},
                                           JumpCase{3, 0.1f}, JumpCase{5.99f, 1.0f / 30}));
