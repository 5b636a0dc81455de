#pragma once
// Plays a replay back in its engine: each frame gets the recorded frame
// time, the recorded pointer and commands (whatever the platform reported
// is set aside) and the recorded pauses (the platform's are not taken), and the game's state is checked against the recording every
// second of play. Made right after the engine, before any other system.
//
// The streams are read when the player is made: a damaged one throws
// ReplayError naming the replay and the stream, before any frame runs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/replay/Replay.h"
#include "engine/scene/Engine.h"

namespace engine {

class ReplayPlayer final : public EngineSystem {
public:
    ReplayPlayer(Engine& engine, const Replay& replay, const std::string& source);
    ~ReplayPlayer() override;

    void OnFrameStart() override;
    void OnEndOfFrame() override;

    long long Frames() const { return frames_; }
    // The first frame whose state differs from the recording's; 0 while none.
    long long FirstMismatch() const { return firstMismatch_; }
    // The last checked frame that still agreed (0: none yet).
    long long LastMatch() const { return lastMatch_; }
    // Watching: the frames before the replay's watchFrom are stepped unseen,
    // and a real press (the pointer, a key's or pad's press, back or pause)
    // ends the playback (the way out).
    void Watch();
    bool ViewerLeft() const { return viewerLeft_; }

    // After the last frame: compares the end with the recording. Empty when
    // the playback was the recorded run, else what differed.
    std::string Verify(const std::string& summary);

private:
    struct Entry {
        long long frame;
        bool pause;  // the platform asked for a pause in this frame's poll
        bool cancelled;
        bool down, up, held;
        uint16_t commands;  // by bit, in InputCommand's order
        bool moved;
        Vector2 position;
        int screenWidth, screenHeight;  // 0: unchanged
    };
    struct TimeRun {
        long long count;
        float dt;
    };

    void Mismatch(long long frame);

    std::string source_;
    long long frames_ = 0;
    std::vector<TimeRun> times_;
    size_t timeRun_ = 0;
    long long timeLeft_ = 0;
    std::vector<Entry> entries_;
    size_t nextEntry_ = 0;
    std::vector<uint32_t> checks_;  // one a second of play
    size_t nextCheck_ = 0;
    long long lastCheckSecond_ = 0;
    uint32_t endChecksum_ = 0;
    std::string summary_;
    bool held_ = false;
    Vector2 position_;
    long long firstMismatch_ = 0;
    long long lastMatch_ = 0;
    bool watching_ = false;
    bool viewerLeft_ = false;
    long long watchFrom_ = 0;
};

}  // namespace engine
