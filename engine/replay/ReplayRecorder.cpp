/*
 * Turns a running engine's frames into a replay's text streams: frame times as run lengths, input
 * as entries for frames where something changed, and checksums joined by commas. OnFrameStart
 * writes the first two after the platform's poll, OnEndOfFrame the third, and Snapshot copies them
 * onto the header given at construction. Once full_ is set, both hooks return at once and Snapshot
 * gives nothing.
 */
#include "engine/replay/ReplayRecorder.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Bits.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/replay/StateChecksum.h"

namespace engine {
namespace {

// Room for the header beside the streams.
constexpr size_t kStreamBytes = Replay::kMaxBytes - (256u << 10);

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, Replay start) : EngineSystem(engine), start_(std::move(start)) {
    start_.frameTimes.clear();
    start_.input.clear();
    start_.checks.clear();
    // The header's size is the baseline: a first frame of another size writes an "s" entry.
    screenWidth_ = start_.screenWidth;
    screenHeight_ = start_.screenHeight;
    // An hour of play fits in these without growing.
    frameTimes_.reserve(64u << 10);
    input_.reserve(128u << 10);
    checks_.reserve(64u << 10);
    engine.SetFrameTimeSource([](float measured) {
        // 0.0167 s is 128.256 units and becomes 128; the floor of one unit keeps a very short
        // frame from rounding to 0.
        const double units = std::max(1.0, std::round(double(measured) / kTimeUnit));
        return float(units * kTimeUnit);
    });
}

ReplayRecorder::~ReplayRecorder() {
    if (Engine* engine = JoinedEngine()) engine->SetFrameTimeSource(nullptr);
}

std::string ReplayRecorder::FrameTimeToken(float dt) {
    const double units = std::round(double(dt) / kTimeUnit);
    // The float must come back equal, or the bits are kept: 1/60 gives "128", while 0.01 is 76.8
    // units and gives "x3c23d70a".
    if (units >= 0 && units < 1e6 && float(units * kTimeUnit) == dt) return fmt::format("{}", (long long)units);
    return fmt::format("x{:08x}", BitsOf<uint32_t>(dt));
}

// Three frames of 128 units become "3*128", a single one "128"; the count of 0 before the first
// frame writes nothing.
void ReplayRecorder::FlushFrameTimes(std::string& into, float dt, long long count) {
    if (count == 0) return;
    if (!into.empty()) into += ',';
    if (count > 1) fmt::format_to(std::back_inserter(into), "{}*", count);
    into += FrameTimeToken(dt);
}

void ReplayRecorder::AppendFrameTime(float dt) {
    if (dtCount_ > 0 && BitsOf<uint32_t>(dt) == BitsOf<uint32_t>(dt_)) {
        ++dtCount_;
        return;
    }
    // The current run stays out of frameTimes_ until a different time ends it, so Snapshot has to
    // add it.
    FlushFrameTimes(frameTimes_, dt_, dtCount_);
    dt_ = dt;
    dtCount_ = 1;
}

void ReplayRecorder::OnFrameStart() {
    if (full_) return;
    Engine& engine = *JoinedEngine();
    frames_ = engine.FrameCount();
    // The engine has already zeroed the time of a paused frame, so it is stored as 0.
    AppendFrameTime(engine.UnscaledDeltaTime());

    // As the platform gave it, before a pause screen or an overlay takes it.
    const bool down = Input::CapturedPointerDown(), up = Input::CapturedPointerUp();
    const bool held = Input::PlatformPointerHeld();
    const bool cancelled = Input::PointerCancelled();
    // The commands, not the keys: a replay plays the same whatever the device.
    const uint16_t commands = Input::PolledCommands();
    const Vector2 at = Input::PointerPosition();
    // Measured from the last written position: moves with nothing held write no entry by
    // themselves, and the next entry carries the sum.
    const bool moved = at.x != position_.x || at.y != position_.y;
    const bool resized = Screen::Width() != screenWidth_ || Screen::Height() != screenHeight_;
    // A pause the platform asked for (focus lost, Esc, Back) took hold in this frame's poll.
    const bool paused = engine.Paused() && !paused_;
    paused_ = engine.Paused();
    if (tapMark_ != std::string::npos && up && !down && !held && !cancelled && commands == 0 && !moved && !resized &&
        !paused && frames_ == lastEntry_ + 1) {
        // A finger's tap, down one frame and up the next, is one letter.
        input_.replace(tapMark_, 2, "t");
        tapMark_ = std::string::npos;
        lastEntry_ = frames_;
        held_ = false;
    } else if (down || up || held != held_ || (held && moved) || cancelled || commands != 0 || resized || paused) {
        if (!input_.empty()) input_ += ';';
        auto out = std::back_inserter(input_);
        // Frames since the last entry, not the frame number: after one at frame 13, frame 20
        // writes 7.
        fmt::format_to(out, "{}", frames_ - lastEntry_);
        if (paused) input_ += 'p';
        if (cancelled) input_ += 'c';
        // Taken after "p" and "c" but before "d", so the two letters at the mark are exactly "dh".
        tapMark_ = down && held && !up ? input_.size() : std::string::npos;
        if (down) input_ += 'd';
        if (up) input_ += 'u';
        if (held) input_ += 'h';
        for (size_t c = 0; c < Replay::kCommandLetters.size(); ++c) {
            if (commands & (1u << c)) input_ += Replay::kCommandLetters[c];
        }
        // Positions are the platform's floats, kept to the bit (a double's
        // shortest text is exact for a float too).
        if (moved) fmt::format_to(out, "@{},{}", double(at.x), double(at.y));
        if (resized) fmt::format_to(out, "s{}x{}", Screen::Width(), Screen::Height());
        lastEntry_ = frames_;
        held_ = held;
        position_ = at;
        screenWidth_ = Screen::Width();
        screenHeight_ = Screen::Height();
    } else {
        // A quiet frame after the press means a longer hold, which can't shrink to "t".
        tapMark_ = std::string::npos;
    }
    if (frameTimes_.size() + input_.size() + checks_.size() + start_.prefs.size() > kStreamBytes) Stop();
}

void ReplayRecorder::OnEndOfFrame() {
    if (full_) return;
    Engine& engine = *JoinedEngine();
    const auto second = (long long)std::floor(engine.UnscaledNow());
    // A frame that jumps from 1.9 to 4.2 s gets one checksum, not three; while paused the clock
    // stands still and none is added.
    if (second <= lastCheckSecond_) return;
    lastCheckSecond_ = second;
    if (!checks_.empty()) checks_ += ',';
    fmt::format_to(std::back_inserter(checks_), "{:08x}", StateChecksum(engine));
}

void ReplayRecorder::Stop() {
    full_ = true;
    Log::Warning("Replay: this session is too long to keep as a replay; recording stops here.");
}

std::optional<Replay> ReplayRecorder::Snapshot(const std::string& summary, long long watchFrom) const {
    if (full_ || !JoinedEngine()) return std::nullopt;
    Replay replay = start_;
    replay.frames = frames_;
    replay.frameTimes = frameTimes_;
    // Closes the unfinished run in the copy alone, so the recorder's own run can keep growing.
    FlushFrameTimes(replay.frameTimes, dt_, dtCount_);
    replay.input = input_;
    replay.checks = checks_;
    replay.summary = summary;
    replay.endChecksum = StateChecksum(*JoinedEngine());
    replay.watchFrom = std::min(watchFrom, frames_);
    return replay;
}

}  // namespace engine
