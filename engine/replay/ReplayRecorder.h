#pragma once
// Records the run its engine plays: every frame's time, what the pointer
// did (a finger, the mouse, the bot's taps: all reach the game as the
// pointer), the commands the keys and pads gave (a press, back, the focus
// moves: as commands, so a replay plays the same from any device), the
// pauses the platform asked for (focus lost, Esc, Back) and the screen's
// size, and a checksum of the game's state every second of play. Made right after the engine, before any other
// system, so it sees the pointer as the platform left it.
//
// When the clock decides the frame time (a window), the recorder rounds it
// to a 7680th of a second, for recording and play alike: a replay then
// holds it in a few characters. Memory is taken once, up front; a session
// too long for a replay (Replay::kMaxBytes) stops recording and says so.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/replay/Replay.h"
#include "engine/scene/Engine.h"

namespace engine {

class ReplayRecorder final : public EngineSystem {
public:
    // A 7680th of a second: 1/30, 1/60, 1/120 and 1/240 are whole numbers of it.
    static constexpr double kTimeUnit = 1.0 / 7680;

    // `start` is the run's header; its streams are ignored.
    ReplayRecorder(Engine& engine, Replay start);
    ~ReplayRecorder() override;

    void OnFrameStart() override;
    void OnEndOfFrame() override;

    // The replay of every frame so far, ending with the state as it is now
    // and this summary line; none once the session outgrew a replay.
    // Recording goes on.
    std::optional<Replay> Snapshot(const std::string& summary, long long watchFrom = 0) const;
    bool Full() const { return full_; }
    long long Frames() const { return frames_; }

    // A frame time as a replay keeps it: whole time units when it is one,
    // else its bits. Exact both ways.
    static std::string FrameTimeToken(float dt);

private:
    void AppendFrameTime(float dt);
    static void FlushFrameTimes(std::string& into, float dt, long long count);
    void Stop();

    Replay start_;
    std::string frameTimes_, input_, checks_;
    float dt_ = 0;
    long long dtCount_ = 0;
    long long frames_ = 0;
    long long lastEntry_ = 0;
    size_t tapMark_ = std::string::npos;  // where the last entry's "dh" is, while it may become a tap
    bool held_ = false;
    bool paused_ = false;
    Vector2 position_;
    int screenWidth_ = 0, screenHeight_ = 0;
    long long lastCheckSecond_ = 0;
    bool full_ = false;
};

}  // namespace engine
