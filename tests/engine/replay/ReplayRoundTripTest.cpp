#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Bits.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "tests/support/Frames.h"

namespace {

// What the game saw in one frame.
struct Seen {
    bool down, up, held, paused;
    float x, y, dt;
    bool operator==(const Seen&) const = default;
};

// The platform's side (presses, a pause request, a slow frame) only while
// recording; the game's side (pausable, resuming) always.
class Script final : public engine::EngineSystem {
public:
    Script(engine::Engine& engine, bool platform) : EngineSystem(engine), platform_(platform) {}
    void OnFrameStart() override {
        engine::Engine& e = *JoinedEngine();
        seen.push_back({engine::Input::PointerDown(), engine::Input::PointerUp(), engine::Input::PointerHeld(),
                        e.Paused(), engine::Input::PointerPosition().x, engine::Input::PointerPosition().y,
                        e.UnscaledDeltaTime()});
    }
    void OnEndOfFrame() override {
        engine::Engine& e = *JoinedEngine();
        const long long f = e.FrameCount();
        if (f == 2) e.SetPausable(true);
        if (f == 30) e.Resume();
        if (!platform_) return;
        if (f == 4) engine::Input::QueueFingerTap({100.5f, 200.25f});
        if (f == 9) engine::Input::QueueTap({300, 1700});
        if (f == 14) engine::Input::ReportPointerDown({10, 20});
        if (f == 16) engine::Input::ReportPointerMove({15, 25});
        if (f == 18) engine::Input::ReportPointerUp({15, 25});
        if (f == 19) engine::Application::RequestPause();
        // Slow frames, so the clock gives frame times of more than one length.
        if (f % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    std::vector<Seen> seen;

private:
    bool platform_;
};

class ReplayRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { test_support::ResetProcessState(); }
    void TearDown() override { test_support::ResetProcessState(); }
};

}  // namespace

// Frame times chosen by the clock, a finger's tap, a press and release in
// one frame, a drag and a pause asked for by the platform: played back, the
// game sees every frame as it was, and the state agrees to the last check.
TEST_F(ReplayRoundTrip, TheGameSeesEveryFrameAsRecorded) {
    engine::Replay start;
    start.screenWidth = 1080;
    start.screenHeight = 1920;
    std::vector<Seen> recorded;
    std::string text;
    {
        engine::Engine eng;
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
    engine::Engine eng;
    engine::ReplayPlayer player(eng, replay, "test");
    Script script(eng, false);
    eng.Run(replay.frames, 0);
    ASSERT_EQ(script.seen.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) EXPECT_TRUE(script.seen[i] == recorded[i]) << "frame " << i + 1;
    EXPECT_EQ(player.Verify("done"), "");
    EXPECT_EQ(player.FirstMismatch(), 0);
}
