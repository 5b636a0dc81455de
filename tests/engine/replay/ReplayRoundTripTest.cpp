#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Bits.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "tests/support/Frames.h"

namespace {

// What the game saw in one frame.
struct Seen {
    bool down, up, held, cancelled, paused;
    uint16_t commands;
    float x, y, dt;
    bool operator==(const Seen&) const = default;
};

// The platform's side (presses, keys, a pause request, a slow frame) while
// recording; in a playback only what the platform does meanwhile (a focus
// lost, a key), which the recording must win over. The game's side
// (pausable, resuming) always.
class Script final : public engine::EngineSystem {
public:
    Script(engine::Engine& engine, bool platform) : EngineSystem(engine), platform_(platform) {}
    void OnFrameStart() override {
        engine::Engine& e = *JoinedEngine();
        seen.push_back({engine::Input::PointerDown(), engine::Input::PointerUp(), engine::Input::PointerHeld(),
                        engine::Input::PointerCancelled(), e.Paused(), engine::Input::PolledCommands(),
                        engine::Input::PointerPosition().x, engine::Input::PointerPosition().y, e.UnscaledDeltaTime()});
    }
    void OnEndOfFrame() override {
        engine::Engine& e = *JoinedEngine();
        const long long f = e.FrameCount();
        if (f == 2) e.SetPausable(true);
        if (f == 30) e.Resume();
        using enum engine::InputCommand;
        if (!platform_) {
            if (f == 40) engine::Application::RequestPause();
            if (f == 41) engine::Input::QueueCommand(Back);
            if (f == 44) engine::Input::ReportPointerDown({5, 5});
            return;
        }
        if (f == 4) engine::Input::QueueFingerTap({100.1f, 200.3f});
        if (f == 9) engine::Input::QueueTap({300, 1700});
        if (f == 14) engine::Input::ReportPointerDown({10, 20});
        if (f == 16) engine::Input::ReportPointerMove({15, 25});
        if (f == 18) engine::Input::ReportPointerUp({15, 25});
        if (f == 19) engine::Application::RequestPause();
        // Keys: the focus moved, then a press and back together, then a
        // press held through a frame and taken away.
        if (f == 33) engine::Input::QueueCommand(Next);
        if (f == 35) {
            engine::Input::QueueCommand(Press);
            engine::Input::QueueCommand(Back);
        }
        if (f == 37) engine::Input::QueueFingerTap({40, 50});
        if (f == 38) engine::Input::QueueCommand(Down);
        if (f == 46) engine::Input::ReportPointerDown({60, 70});
        if (f == 52) {
            engine::Input::QueueCommand(Pause);
            engine::Application::RequestPause();
        }
        // Slow frames, so the clock gives frame times of more than one length.
        if (f % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    std::vector<Seen> seen;

private:
    bool platform_;
};

// A headless machine whose system takes the touch away in one poll, as a
// phone's does when a call comes in.
class CancellingPlatform final : public engine::Platform {
public:
    explicit CancellingPlatform(long long atFrame) : atFrame_(atFrame) {}
    bool IsHeadless() const override { return true; }
    bool Poll() override {
        if (++polls_ == atFrame_) engine::Input::ReportPointerCancel();
        return true;
    }
    double Now() const override { return clock_.Now(); }

private:
    engine::HeadlessPlatform clock_;
    long long atFrame_, polls_ = 0;
};

class ReplayRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { test_support::ResetProcessState(); }
    void TearDown() override { test_support::ResetProcessState(); }
};

}  // namespace

// Frame times chosen by the clock, a finger's tap, a press and release in
// one frame, a drag, a cancelled press, the keys' commands and pauses asked
// for by the platform: played back, the game sees every frame as it was
// (and nothing the platform did meanwhile), and the state agrees to the
// last check.
TEST_F(ReplayRoundTrip, TheGameSeesEveryFrameAsRecorded) {
    engine::Replay start;
    start.screenWidth = 1080;
    start.screenHeight = 1920;
    std::vector<Seen> recorded;
    std::string text;
    {
        CancellingPlatform platform(48);
        engine::Engine eng({&platform});
        engine::ReplayRecorder recorder(eng, start);
        Script script(eng, true);
        eng.Run(150, 0);
        recorded = script.seen;
        auto replay = recorder.Snapshot("done");
        ASSERT_TRUE(replay);
        text = replay->ToText();
    }
    test_support::ResetProcessState();
    const engine::Replay replay = engine::Replay::Parse(text, "test");
    EXPECT_EQ(replay.frames, 150);
    EXPECT_NE(replay.frameTimes.find(','), std::string::npos) << replay.frameTimes;
    EXPECT_NE(replay.input.find('p'), std::string::npos) << replay.input;
    for (const char* kept : {"N;", "AB;", "uD;", "c;", "pH"})
        EXPECT_NE(replay.input.find(kept), std::string::npos) << kept << " in " << replay.input;
    engine::Engine eng;
    engine::ReplayPlayer player(eng, replay, "test");
    Script script(eng, false);
    eng.Run(replay.frames, 0);
    ASSERT_EQ(script.seen.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) EXPECT_TRUE(script.seen[i] == recorded[i]) << "frame " << i + 1;
    EXPECT_EQ(player.Verify("done"), "");
    EXPECT_EQ(player.FirstMismatch(), 0);
}
