// The run's rules as a player notices them: the prompt, taps, jumps,
// landings, the speed, a miss and the fall.

#include <string>

#include <optional>

#include "RunFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/run/Autoplayer.h"
#include "game/run/GameOverScreen.h"
#include "tollwick/runtime/RestartSceneButton.h"

namespace {
// Frames until the ball is where a jump off the first plank lands safely.
void RollToTakeOff(GameManager& game, const std::function<void()>& frame) {
    // Stops short of the plank's far end at z 4; the bound of 2000 ends the loop if the ball never
    // gets there.
    for (int i = 0; i < 2000 && game.playerTransform->Position().z < 3.3f; ++i) frame();
}
}  // namespace

TEST_F(RunTest, PromptShowsOneSecondInAndTapsBeforeItDoNothing) {
    Load();
    Frame();
    const engine::Vector3 start = Ball().Position();
    EXPECT_FALSE(Game().tapToPlay->ActiveSelf());
    // The plank's centre height, half its 0.25 thickness and half the ball's 0.5 width: the ball's
    // centre lies at 1.575.
    EXPECT_NEAR(start.y, 1.2f + 0.125f + 0.25f, 1e-5) << "resting on the first plank";
    EXPECT_NEAR(start.z, 0.5f, 1e-5) << "a ball's width in from its back end";
    for (int i = 0; i < 10; ++i) {
        Tap();
        Frame(10);
    }
    EXPECT_FALSE(GameManager::GameStarted);
    EXPECT_FALSE(Run().isJumping);
    EXPECT_EQ(Ball().Position(), start) << "the ball waits";
    EXPECT_EQ(Run().cubes.size(), 20u) << "the track is still built";
    // Asked for in the first frame, due one second of game time later.
    Frame(19);
    // 1 + 100 + 19 = 120 frames have run, but the first one made the request, so only 119 steps of
    // 1/120 second have passed since; the next frame completes the second.
    EXPECT_FALSE(Game().tapToPlay->ActiveSelf());
    Frame();
    EXPECT_TRUE(Game().tapToPlay->ActiveSelf());
}

TEST_F(RunTest, PressingThePromptStartsTheRunWithoutAJump) {
    StartRun();
    EXPECT_FALSE(Game().tapToPlay->ActiveSelf()) << "the prompt hides itself";
    EXPECT_FALSE(Run().isJumping) << "the starting press is not a jump";
    const float z = Ball().Position().z;
    Frame(12);
    // 12 frames of 1/120 second at 3 units a second make 0.3 units; the tolerance takes in the
    // small gain from the speed ramp.
    EXPECT_NEAR(Ball().Position().z - z, 12 * dt * 3, 0.01f);
    EXPECT_EQ(Run().score, 0);
}

TEST_F(RunTest, TapDuringAJumpIsIgnoredAndTheNextAfterLandingJumpsAgain) {
    StartRun();
    GameManager& game = Game();
    RollToTakeOff(game, [this] { Frame(); });
    Tap();
    Frame();
    ASSERT_TRUE(RunOf(game).isJumping);
    Frame(10);
    // Read ten frames into the jump, so that a jump begun anew by the second tap would show as a
    // smaller timer.
    const float timer = RunOf(game).jumpingTimer;
    Tap();
    Frame();
    EXPECT_TRUE(RunOf(game).isJumping);
    EXPECT_GT(RunOf(game).jumpingTimer, timer) << "the jump went on, it did not start again";
    while (RunOf(game).isJumping) Frame();
    EXPECT_EQ(RunOf(game).score, 1);
    EXPECT_EQ(game.scoreText->GetText(), "1");
    EXPECT_NEAR(Ball().Position().y, RunOf(game).groundHight, 1e-5);
    EXPECT_TRUE(GameManager::GameStarted) << "landed on the next plank";
    Frame();
    EXPECT_EQ(RunOf(game).currentCube.Get(), RunOf(game).cubes[1].Get()) << "now over the second plank";
    Tap();
    Frame();
    EXPECT_TRUE(RunOf(game).isJumping);
}

TEST_F(RunTest, JumpRollsTheNextPlankToTheTop) {
    StartRun();
    GameManager& game = Game();
    RollToTakeOff(game, [this] { Frame(); });
    Tap();
    Frame();
    ASSERT_TRUE(RunOf(game).isJumping);
    // Bound before the landing, so the last check is about this plank whatever its index is by
    // then.
    const Cube& next = *RunOf(game).cubes[1];
    float peak = 0;
    while (RunOf(game).isJumping) {
        // Sampled once a frame, so the very top may fall between two samples; hence the tolerance
        // on the peak below.
        peak = std::max(peak, Ball().Position().y);
        Frame();
    }
    EXPECT_NEAR(peak, RunOf(game).jumpHeight, 0.01f) << "one unit above the ground at the top";
    EXPECT_EQ(game.GetTransform().Rotation(), RunOf(game).targetRotation);
    // The plank's roll and the track's roll cancel: it lies at the top.
    EXPECT_LT(AngleGap(next.GetTransform().EulerAngles().z, 0), 1e-3);
}

TEST_F(RunTest, LandingCountsOnTheFrameWhoseTimerEqualsTheDuration) {
    StartRun();
    GameManager& game = Game();
    RollToTakeOff(game, [this] { Frame(); });
    RunOf(game).speed = game.maxSpeed;  // no ramp: the duration stays put
    Tap();
    Frame();
    ASSERT_TRUE(RunOf(game).isJumping);
    // An eighth of a second is exact in binary and lies between half and twice 0.21, so duration -
    // dt loses nothing to rounding and adding dt again gives the duration itself. The exact
    // comparison further down depends on that.
    dt = 0.125f;
    const float duration = game.jumpDuration();
    ASSERT_FLOAT_EQ(duration, 0.21f);
    // Short of the duration by the smallest step after this frame: not yet.
    float shy = duration - dt;
    while (shy + dt >= duration) shy = std::nextafter(shy, 0.0f);
    // Floats near 0.085 lie twice as close together as those near 0.21, so one step down may still
    // round up to the duration once dt is added. That is why the loop above steps until the sum is
    // really smaller.
    RunOf(game).jumpingTimer = shy;
    Frame();
    EXPECT_TRUE(RunOf(game).isJumping);
    EXPECT_EQ(RunOf(game).score, 0);
    // Exactly the duration after this frame's step: the landing.
    RunOf(game).jumpingTimer = duration - dt;
    ASSERT_EQ(RunOf(game).jumpingTimer + dt, duration);
    Frame();
    EXPECT_FALSE(RunOf(game).isJumping);
    EXPECT_EQ(RunOf(game).score, 1);
    EXPECT_FLOAT_EQ(Ball().Position().y, RunOf(game).groundHight);
    EXPECT_EQ(game.GetTransform().Rotation(), RunOf(game).targetRotation);
}

TEST_F(RunTest, SpeedRampsFromThreeToSixAndTheJumpShortens) {
    Autoplayer autoplayer;
    eng.AddSystem(&autoplayer);
    StartRun();  // the starting frame is the first of steering
    GameManager& game = Game();
    EXPECT_NEAR(game.jumpDuration(), 0.3f, 1e-4);
    // With the starting frame this makes 1200 frames, ten seconds at 1/120; a ramp of 0.05 a
    // second takes the speed from 3 to 3.5.
    Frame(1199);
    EXPECT_NEAR(RunOf(game).speed, 3.5f, 1e-3) << "ten seconds of steering";
    // From 3 the ramp would need a minute to reach 6. From 5.99 it needs 0.2 seconds, and the rest
    // of the five shows that the speed stops exactly at the maximum.
    RunOf(game).speed = 5.99f;
    Seconds(5);
    ASSERT_TRUE(GameManager::GameStarted);
    EXPECT_EQ(RunOf(game).speed, game.maxSpeed);
    EXPECT_FLOAT_EQ(game.jumpDuration(), 0.21f);
}

TEST_F(RunTest, MissedTapDropsTheBallAndEndsTheRunHalfASecondLater) {
    StartRun();
    GameManager& game = Game();
    int frames = 0;
    // The bound turns a ball that never leaves the plank into a failed assertion instead of an
    // endless loop.
    while (GameManager::GameStarted && frames < 1000) {
        Frame();
        ++frames;
    }
    ASSERT_FALSE(GameManager::GameStarted) << "the ball ran off the first plank";
    const double missAt = eng.Now();
    const float z = Ball().Position().z;
    EXPECT_GE(z, 4) << "past the end of the first plank";
    // A frame moves the ball about 0.025 units at this speed, so the miss must be noticed within
    // about four frames of the edge.
    EXPECT_LT(z, 4.1f);
    Player& player = *game.player;
    EXPECT_FALSE(player.rb->IsKinematic());
    EXPECT_NEAR(player.rb->Velocity().y, -5, 0.2f) << "the downward impulse acts at once";
    GameOverScreen& panel = *game.gameOverScreen;
    while (eng.Now() - missAt < 0.49) Frame();
    EXPECT_FALSE(panel.Owner().ActiveSelf());
    // The loop above stops at 0.49 seconds or just after, so this step carries the clock past the
    // half second.
    Seconds(0.02f);
    EXPECT_TRUE(panel.Owner().ActiveSelf()) << "the end half a second after the miss";
    EXPECT_EQ(panel.scoreText->GetText(), "0");
    // The starting frame steered too but is not in the count, hence the one added. For 140 counted
    // frames the speed would be 3 + 0.05 * 141 / 120 = 3.05875.
    EXPECT_NEAR(RunOf(game).speed, 3 + 0.05f * dt * float(frames + 1), 1e-4) << "the ramp stopped with the miss";

    Seconds(5);
    const engine::Vector3 low = Ball().Position();
    EXPECT_LT(low.y, -20);
    // Once far below, the body is kinematic with no velocity, which is what keeps the ball in
    // place during the extra second.
    EXPECT_TRUE(player.rb->IsKinematic());
    EXPECT_EQ(player.rb->Velocity(), engine::Vector3(0, 0, 0));
    Seconds(1);
    EXPECT_EQ(Ball().Position(), low) << "it hangs there";
}

TEST_F(RunTest, RestartButtonOnTheEndPanelStartsAFreshRun) {
    StartRun();
    while (GameManager::GameStarted) Frame();
    Seconds(0.6f);
    // Kept to tell the old manager from the new one; after the press it serves only as an address
    // and is not read through.
    GameManager* before = &Game();
    ASSERT_TRUE(before->gameOverScreen->Owner().ActiveSelf());
    Frame();  // the panel's buttons start
    auto* restart = before->gameOverScreen->Owner().GetComponentInChildren<Tollwick::RestartSceneButton>();
    ASSERT_NE(restart, nullptr);
    restart->button->Press();
    Frame(2);
    GameManager& after = Game();
    EXPECT_NE(&after, before);
    EXPECT_FALSE(GameManager::GameStarted);
    EXPECT_EQ(RunOf(after).score, 0);
    EXPECT_FALSE(after.gameOverScreen->Owner().ActiveSelf());
}

TEST_F(RunTest, CameraKeepsItsHeightSideAndAngleThroughJumpsAndTheFall) {
    // Held in an optional so that the bot can be taken away in the middle of the test, leaving the
    // ball to run off a plank.
    std::optional<Autoplayer> autoplayer(std::in_place, eng, Autoplayer::Settings{});
    Load();
    Frame();
    const engine::Vector3 start = Camera().Position();
    const engine::Quaternion angle = Camera().Rotation();
    const float behind = Ball().Position().z - start.z;
    // Shows that the loop really covered a jump; without one the camera checks would prove little.
    bool jumped = false;
    for (int i = 0; i < 1800; ++i) {
        Frame();
        jumped |= Run().isJumping;
        // Height, side and angle are compared exactly, so no drift is allowed however small; only
        // the distance behind the ball has a tolerance.
        ASSERT_EQ(Camera().Position().x, start.x);
        ASSERT_EQ(Camera().Position().y, start.y);
        ASSERT_EQ(Camera().Rotation(), angle);
        ASSERT_NEAR(Ball().Position().z - Camera().Position().z, behind, 1e-3);
    }
    autoplayer.reset();  // nobody taps: the ball falls
    EXPECT_TRUE(jumped);
    while (GameManager::GameStarted) Frame();
    Seconds(2);
    EXPECT_LT(Ball().Position().y, -10);
    EXPECT_EQ(Camera().Position().y, start.y) << "the fall is not followed down";
    EXPECT_EQ(Camera().Rotation(), angle);
}
