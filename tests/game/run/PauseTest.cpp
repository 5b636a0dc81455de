// The run's pause through the headless game scene: what the platform does
// when the window loses focus (or the page is hidden, or Esc is pressed) is
// a pause request, and the run must stand still until a tap goes on.

#include <vector>

#include "RunFixture.h"
#include "engine/platform/Application.h"
#include "game/run/PauseScreen.h"
#include "tollwick/extensions/PrefKeys.h"

namespace {

// Drives a run through pause requests and taps, frame by frame, and checks the engine's pause
// state, the ball, the sound and the calls to the device. A request is only noted when made and
// takes effect in a following frame, so the tests run a frame before looking. The device hooks
// record into the fixture's vectors in place of real hardware.
class PauseTest : public RunTest {
protected:
    PauseTest() {
        engine::Application::DeviceHooks hooks;
        hooks.keepScreenOn = [this](bool on) { screenOn.push_back(on); };
        hooks.vibrate = [this](int ms) { buzzes.push_back(ms); };
        engine::Application::SetDeviceHooks(std::move(hooks));
    }
    // The hooks capture this fixture but are held by Application, so they are replaced before the
    // vectors they write to are gone. Focus is set back because LoseFocus() leaves it off.
    ~PauseTest() override {
        engine::Application::SetDeviceHooks({});
        engine::Application::SetFocused(true);
    }

    // What the window does when it goes to the background.
    void LoseFocus() {
        engine::Application::SetFocused(false);
        engine::Application::RequestPause();
        engine::Input::ReportPointerCancel();
    }
    // Looked up afresh at each call, so it follows the scene now loaded. A scene with a
    // PauseScreen must be there, as the result is used unchecked.
    engine::SceneObject& Panel() { return *engine::FindFirst<PauseScreen>()->panel; }
    bool PanelShown() { return Panel().ActiveInHierarchy(); }

    std::vector<bool> screenOn;
    std::vector<int> buzzes;
};

TEST_F(PauseTest, FocusLostMidRunFreezesTheRunUntilATapAndThatTapDoesNotJump) {
    StartRun();
    Frame(30);
    ASSERT_EQ(Run().state, RunState::Rolling);
    const float z = Ball().Position().z;
    const engine::Quaternion spin = Ball().Rotation();
    const double gameTime = eng.Now(), realTime = eng.UnscaledNow();

    LoseFocus();
    Frame();
    EXPECT_TRUE(eng.Paused()) << "the frame that saw the request is already held";
    EXPECT_TRUE(PanelShown());
    // Getting the focus back does not end the pause; the five seconds that follow must still leave
    // the ball and both clocks exactly as they were.
    engine::Application::SetFocused(true);
    Seconds(5);
    EXPECT_EQ(Ball().Position().z, z) << "the ball has not moved";
    EXPECT_EQ(Ball().Rotation(), spin) << "nor spun";
    EXPECT_EQ(eng.Now(), gameTime);
    EXPECT_EQ(eng.UnscaledNow(), realTime) << "every countdown waits too";
    EXPECT_EQ(Run().state, RunState::Rolling);

    Tap();
    Frame();
    EXPECT_TRUE(eng.Paused()) << "the run goes on when the finger lifts";
    Frame();
    EXPECT_FALSE(eng.Paused());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Run().isJumping) << "the tap that goes on is not a jump";
    // Some more frames, to catch a jump that the tap might have started late.
    Frame(10);
    EXPECT_FALSE(Run().isJumping);
    EXPECT_GT(Ball().Position().z, z) << "and the run rolls on";
}

TEST_F(PauseTest, AQuickTapThatPressesAndLiftsInOneFrameGoesOnWithoutAJump) {
    StartRun();
    Frame(30);
    engine::Application::RequestPause();
    Frame();
    ASSERT_TRUE(eng.Paused());
    engine::Input::QueueTap({540, 960});  // a browser's tap: both in one poll
    // One frame is enough here, unlike after Tap(), because the press and the lift arrive
    // together.
    Frame();
    EXPECT_FALSE(eng.Paused());
    EXPECT_FALSE(Run().isJumping) << "the run's own update came after the pause screen's in that frame";
    Frame(10);
    EXPECT_FALSE(Run().isJumping);
}

TEST_F(PauseTest, EveryWayOfAskingPausesOnlyARunInProgress) {
    Load();
    Frame(30);
    ASSERT_EQ(Run().state, RunState::Waiting);
    engine::Application::RequestPause();  // Esc on the waiting screen
    Frame();
    EXPECT_FALSE(eng.Paused()) << "the waiting screen waits for a tap anyway";
    EXPECT_FALSE(PanelShown());
    // This starts the run after the earlier request was made; had that request been kept, the next
    // frame would pause at once.
    PressPrompt();
    Frame();
    EXPECT_FALSE(eng.Paused()) << "a request the waiting screen dropped is not kept for the run";
    engine::Application::RequestPause();
    Frame();
    EXPECT_TRUE(eng.Paused());
}

TEST_F(PauseTest, AFingerDownWhenThePauseCameDoesNotGoOnByLifting) {
    StartRun();
    Frame(10);
    engine::Input::ReportPointerDown({540, 960});  // held through the request
    engine::Application::RequestPause();
    Frame();
    ASSERT_TRUE(eng.Paused());
    // The press came before the pause, so lifting that finger must not count as a tap on the pause
    // screen.
    engine::Input::ReportPointerUp({540, 960});
    Frame();
    EXPECT_TRUE(eng.Paused()) << "only a tap on the pause screen goes on";
    Tap();
    Frame(2);
    EXPECT_FALSE(eng.Paused());
}

TEST_F(PauseTest, SoundHoldsWhilePausedAndWhileOutOfSight) {
    StartRun();
    Frame();
    EXPECT_FALSE(audio.Mixer().Held());
    // Gives two reasons to hold the sound, lost focus and the pause. Regaining focus removes the
    // first, and only the tap below removes the second.
    LoseFocus();
    Frame();
    EXPECT_TRUE(audio.Mixer().Held());
    engine::Application::SetFocused(true);
    Frame();
    EXPECT_TRUE(audio.Mixer().Held()) << "still paused";
    Tap();
    Frame(3);
    EXPECT_FALSE(audio.Mixer().Held());
}

TEST_F(PauseTest, TheScreenStaysOnFromTheFirstTapToTheFinalResult) {
    StartRun();
    Frame();
    EXPECT_TRUE(engine::Application::ScreenKeptOn());
    // Nobody plays, so the run ends by itself; the limit of 600 frames keeps a run that never ends
    // from hanging the test.
    for (int i = 0; i < 600 && Run().state != RunState::Final; ++i) Frame();
    ASSERT_EQ(Run().state, RunState::Final);
    Frame();
    EXPECT_FALSE(engine::Application::ScreenKeptOn());
    // The whole record is compared, so switching the screen on again in later frames would fail as
    // well.
    EXPECT_EQ(screenOn, (std::vector<bool>{true, false}));
}

TEST_F(PauseTest, AMissAndANewBestBuzzUnlessVibrationIsSwitchedOff) {
    struct Case {
        const char* name;
        bool off;
        std::vector<int> want;
    };
    for (const Case& c : {Case{"on", false, {60, 120}}, Case{"off", true, {}}}) {
        SCOPED_TRACE(c.name);
        Tollwick::PrefKeys::VIBRATION_OFF.Set(c.off);
        // The best score is reset for each case; otherwise a 3 kept from the first case would
        // leave the second without a new best, and its silence would prove less.
        Tollwick::PrefKeys::SCORE.Set(0);
        buzzes.clear();
        StartRun();
        Run().score = 3;  // beats the stored best of 0
        for (int i = 0; i < 600 && Run().state != RunState::Final; ++i) Frame();
        ASSERT_EQ(Run().state, RunState::Final);
        EXPECT_EQ(buzzes, c.want);
    }
}

}  // namespace
