/*
 * Plays a recorded run into a live engine and checks that the game does the same again. The
 * constructor decodes the text streams into `times_`, `entries_` and `checks_`, throwing at the
 * first bad character, then takes over the engine's pause and frame time. OnFrameStart feeds the
 * recorded input, OnEndOfFrame compares checksums, and Verify sums up the differences. The pause
 * source only looks at the next entry while OnFrameStart steps past it, so within a frame the
 * pause must be asked for first.
 */
#include "engine/replay/ReplayPlayer.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Bits.h"
#include "engine/core/FromChars.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/StateChecksum.h"

namespace engine {
namespace {

// Reads one stream of a replay; every failure names it.
class Scanner {
public:
    Scanner(std::string_view text, const std::string& source, const char* stream)
        : text_(text), source_(source), stream_(stream) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // At the end this gives '\0' without moving, so callers can compare it with a letter directly.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // Reads at most 15 digits, which keeps `v` far from overflowing; a sixteenth stays unread for
    // the next step to trip over.
    long long Whole(long long min, long long max) {
        const size_t start = pos_;
        long long v = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && pos_ - start < 15)
            v = v * 10 + (text_[pos_++] - '0');
        if (pos_ == start) Fail("a whole number");
        if (v < min || v > max) Fail(fmt::format("a whole number from {} to {}", min, max));
        return v;
    }
    uint32_t Hex32() {
        if (text_.size() - pos_ < 8) Fail("eight hexadecimal digits");
        uint32_t v = 0;
        for (int i = 0; i < 8; ++i) {
            const char c = text_[pos_++];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) Fail("eight hexadecimal digits");
            v = v << 4 | uint32_t(d);
        }
        return v;
    }
    // Gathers each character a number may contain, then demands that the parse uses up the whole
    // run. In "12.5,30" it stops at the comma and gives 12.5; "1.5-2" is gathered whole and
    // refused.
    float Float() {
        const size_t start = pos_;
        while (pos_ < text_.size() && std::string_view("0123456789.-+eE").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
        float v = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        const auto [end, ec] = FromChars(first, last, v);
        if (pos_ == start || ec != std::errc() || end != last || !std::isfinite(v)) Fail("a number");
        return v;
    }
    [[noreturn]] void Fail(std::string_view expected) const {
        throw ReplayError(fmt::format("{}: at /{}, character {}: expected {}", source_, stream_, pos_ + 1, expected));
    }

private:
    std::string_view text_;
    const std::string& source_;
    const char* stream_;
    size_t pos_ = 0;
};

}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engine, const Replay& replay, const std::string& source)
    : EngineSystem(engine), source_(source), frames_(replay.frames) {
    long long timed = 0;
    // Runs are parted by commas: "200" is one frame of 200 time units, "5*200" five such frames,
    // and "3*x3f000000" three frames whose time is given by the float's bits, here 0.5.
    for (Scanner s(replay.frameTimes, source, "frameTimes"); !s.AtEnd();) {
        long long count = 1;
        float dt = 0;
        if (s.Peek() == 'x') {
            s.Take('x');
            // Such bits can spell a NaN. The range test below is written as a negated condition so
            // that a NaN fails it too.
            dt = BitsOf<float>(s.Hex32());
        } else {
            const long long first = s.Whole(0, 1ll << 40);
            if (s.Take('*')) {
                // 0 is fine as a time but not as a count: "0" is one paused frame, "0*5" is
                // refused.
                if (first < 1) s.Fail("a count of frames of at least 1");
                count = first;
                if (s.Take('x')) {
                    dt = BitsOf<float>(s.Hex32());
                } else {
                    dt = float(double(s.Whole(0, 1000000)) * ReplayRecorder::kTimeUnit);
                }
            } else {
                dt = float(double(first) * ReplayRecorder::kTimeUnit);
            }
        }
        // A paused frame's time is 0.
        if (!(dt >= 0 && dt <= 1)) s.Fail("a frame time from 0 to a second");
        times_.push_back({count, dt});
        timed += count;
        if (!s.AtEnd() && !s.Take(',')) s.Fail("',' between frame times");
    }
    if (timed != frames_)
        throw ReplayError(fmt::format("{}: at /frameTimes: expected the times of {} frames, found {} (cut short?)",
                                      source, frames_, timed));

    long long frame = 0;
    // Each entry starts with the frames passed since the one before, at least 1, so frames
    // strictly rise. "5dh@10,20;3u" presses at frame 5 at (10, 20) and lifts at frame 8. The marks
    // have a fixed order; one out of place stays unread and fails the test for ';'.
    for (Scanner s(replay.input, source, "input"); !s.AtEnd();) {
        Entry e{};
        frame += s.Whole(1, frames_);
        if (frame > frames_) s.Fail(fmt::format("a frame within the replay's {}", frames_));
        e.frame = frame;
        e.pause = s.Take('p');
        e.cancelled = s.Take('c');
        // "7t" is short for a press held in frame 7 and a lift in frame 8, stored as two entries.
        // The next distance counts from the lift: "7t;2d" presses again at frame 10.
        const bool tap = s.Take('t');
        e.down = tap || s.Take('d');
        e.up = !tap && s.Take('u');
        e.held = tap || s.Take('h');
        // A letter's place in the list is its bit: "UL" sets bits 0 and 2, giving 5. The letters
        // must follow the list's order, so "LU" is refused.
        for (size_t c = 0; c < Replay::kCommandLetters.size(); ++c) {
            if (s.Take(Replay::kCommandLetters[c])) e.commands |= uint16_t(1u << c);
        }
        if (s.Take('@')) {
            e.moved = true;
            e.position.x = s.Float();
            if (!s.Take(',')) s.Fail("',' between x and y");
            e.position.y = s.Float();
        }
        if (s.Take('s')) {
            e.screenWidth = int(s.Whole(1, 16384));
            if (!s.Take('x')) s.Fail("'x' between width and height");
            e.screenHeight = int(s.Whole(1, 16384));
        }
        entries_.push_back(e);
        if (tap) {
            if (++frame > frames_) s.Fail(fmt::format("a tap that lifts within the replay's {} frames", frames_));
            Entry lift{};
            lift.frame = frame;
            lift.up = true;
            entries_.push_back(lift);
        }
        if (!s.AtEnd() && !s.Take(';')) s.Fail("';' between frames");
    }

    for (Scanner s(replay.checks, source, "checks"); !s.AtEnd();) {
        checks_.push_back(s.Hex32());
        if (!s.AtEnd() && !s.Take(',')) s.Fail("',' between checksums");
    }
    endChecksum_ = replay.endChecksum;
    watchFrom_ = replay.watchFrom;
    summary_ = replay.summary;

    // The engine takes a pause in the poll of the frame it was recorded in.
    engine.SetPauseSource([this](bool) {
        const long long now = JoinedEngine()->FrameCount();
        return nextEntry_ < entries_.size() && entries_[nextEntry_].frame == now && entries_[nextEntry_].pause;
    });
    // `timeRun_` points one past the run in use, hence the - 1 below. With runs of 2 and 1 frames,
    // the first call loads 2 and moves to 1, and the third call loads the next run. Past the end
    // the last time repeats; with no times at all it is a sixtieth of a second.
    engine.SetFrameTimeSource([this](float) {
        while (timeRun_ < times_.size() && timeLeft_ == 0) timeLeft_ = times_[timeRun_++].count;
        if (timeLeft_ == 0) return times_.empty() ? 1.0f / 60 : times_.back().dt;
        --timeLeft_;
        return times_[timeRun_ - 1].dt;
    });
}

// The two sources capture `this`, so they have to be taken out of an engine that outlives the
// player. Drawing goes back on in case Watch turned it off and the start frame was never reached.
ReplayPlayer::~ReplayPlayer() {
    if (Engine* engine = JoinedEngine()) {
        engine->SetFrameTimeSource(nullptr);
        engine->SetPauseSource(nullptr);
        engine->SetDrawing(true);
    }
}

void ReplayPlayer::Watch() {
    watching_ = true;
    // A start at frame 0 or 1 has nothing to skip, so drawing stays on.
    if (watchFrom_ > 1) JoinedEngine()->SetDrawing(false);
}

void ReplayPlayer::OnFrameStart() {
    Engine& engine = *JoinedEngine();
    const long long frame = engine.FrameCount();
    if (watching_) {
        if (frame >= watchFrom_) engine.SetDrawing(true);
        using enum InputCommand;
        // The viewer's own press ends the watching, not a recorded one. During the unseen frames
        // it is ignored, as nothing is drawn yet.
        const bool pressed = Input::RawPointerDown() || Input::RawCommanded(Press) || Input::RawCommanded(Back) ||
                             Input::RawCommanded(Pause);
        if (pressed && engine.Drawing()) {
            viewerLeft_ = true;
            engine.Quit();
        }
    }
    // The match is exact: if a frame were passed over, its entry would stay next and hold back
    // those after it.
    if (nextEntry_ < entries_.size() && entries_[nextEntry_].frame == frame) {
        const Entry& e = entries_[nextEntry_++];
        // Held state and position carry over into frames without an entry, while presses, lifts,
        // cancels and commands last a single frame. After "5dh" frames 6 and 7 are still held,
        // until an entry without 'h' comes.
        held_ = e.held;
        if (e.moved) position_ = e.position;
        if (e.screenWidth > 0) Screen::SetSize(e.screenWidth, e.screenHeight);
        Input::SetFrameState({e.down, e.up, e.held, e.cancelled, position_, e.commands});
        return;
    }
    Input::SetFrameState({false, false, held_, false, position_, 0});
}

void ReplayPlayer::OnEndOfFrame() {
    const Engine& engine = *JoinedEngine();
    // The recorder's rule: a checksum each time play passes a whole second.
    const auto second = (long long)std::floor(engine.UnscaledNow());
    // Going from 4.98 to 5.01 seconds, the floor rises from 4 to 5 and one checksum is compared;
    // other frames in the same second leave here.
    if (second <= lastCheckSecond_ || nextCheck_ >= checks_.size()) return;
    lastCheckSecond_ = second;
    if (StateChecksum(engine) == checks_[nextCheck_++]) {
        // Stops moving at the first mismatch, so it names the last agreement before the runs
        // parted, even if later checks agree by chance.
        if (firstMismatch_ == 0) lastMatch_ = engine.FrameCount();
    } else {
        Mismatch(engine.FrameCount());
    }
}

// Keeps and logs only the first difference, since later ones mostly follow from it; 0 stands for
// none so far.
void ReplayPlayer::Mismatch(long long frame) {
    if (firstMismatch_ != 0) return;
    firstMismatch_ = frame;
    Log::Error(fmt::format(
        "Replay {}: the game's state differs from the recording's at frame {} ({}).", source_, frame,
        lastMatch_ > 0 ? fmt::format("frame {} still agreed", lastMatch_) : std::string("no earlier check agreed")));
}

// An empty result means the run matched. The final state is compared only when the frame count is
// right and no earlier check failed, as it would otherwise just repeat a known difference.
std::string ReplayPlayer::Verify(const std::string& summary) {
    const Engine& engine = *JoinedEngine();
    std::string problems;
    if (engine.FrameCount() != frames_)
        problems += fmt::format("it stopped after {} of the replay's {} frames; ", engine.FrameCount(), frames_);
    if (firstMismatch_ != 0)
        problems += fmt::format(
            "the game's state first differs at frame {} ({}); ", firstMismatch_,
            lastMatch_ > 0 ? fmt::format("frame {} still agreed", lastMatch_) : std::string("no earlier check agreed"));
    else if (engine.FrameCount() == frames_ && StateChecksum(engine) != endChecksum_)
        problems += fmt::format("the game's state differs at the last frame, {}; ", frames_);
    if (summary != summary_)
        problems += fmt::format("the summary is {} where the recording's was {}; ", summary, summary_);
    // Each problem ends in "; ", so the last two characters are cut off.
    if (!problems.empty()) problems.resize(problems.size() - 2);
    return problems;
}

}  // namespace engine
