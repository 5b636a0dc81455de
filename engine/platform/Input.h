#pragma once
// The primary pointer (a mouse button or a touch), and what the keys and
// game pads ask of the game this frame. Positions are in screen pixels with
// the origin at the bottom-left.
//
// Keys and pads give commands, never a pointer: Space, Enter and a pad's A
// are Press (the game jumps on it; a menu presses its focused button), Esc,
// the Back key and B are Back, Tab, the arrows, the d-pad and the left stick
// move a menu's focus, a pad's Start is Pause. A command taken by a menu is
// not seen after it in the frame.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Vector2.h"

namespace engine {

enum class InputCommand : uint8_t { Up, Down, Left, Right, Next, Previous, Press, Back, Pause };

struct InputState {
    bool down = false, up = false, held = false;
    bool swallowed = false;
    bool captured = false;
    bool cancelled = false;       // the press was taken away this frame
    bool releasePending = false;  // a finger tap lifts in this frame
    int queuedFingerTaps = 0;
    Vector2 position;
    int queuedTaps = 0;
    bool queuedHasPosition = false;
    Vector2 queuedPosition;
    uint16_t commands = 0;        // this frame's, by bit
    uint16_t queuedCommands = 0;  // for the next frame's
};

class Input {
public:
    // The primary pointer went down during this frame.
    static bool PointerDown() { return state_.down && !state_.swallowed && !state_.captured; }
    static bool PointerUp() { return state_.up && !state_.swallowed && !state_.captured; }
    static bool PointerHeld() { return state_.held && !state_.swallowed && !state_.captured; }
    // The press was taken away this frame (the system cancelled the touch,
    // the page was hidden, the window lost focus): whatever it pressed is let
    // go without a click, and the next press works as ever.
    static bool PointerCancelled() { return state_.cancelled; }

    // While an overlay (an advertisement, a consent form) covers the game,
    // the game and its UI get no pointer; the overlay reads the raw one.
    static void SetSwallowed(bool on) { state_.swallowed = on; }
    static bool Swallowed() { return state_.swallowed; }
    static bool RawPointerDown() { return state_.down && !state_.captured; }
    static bool RawPointerUp() { return state_.up && !state_.captured; }

    // While the run is paused its pause screen holds the pointer: the game,
    // its UI and the overlays get none, and the screen reads it here.
    static void SetCaptured(bool on) { state_.captured = on; }
    static bool Captured() { return state_.captured; }
    static bool CapturedPointerDown() { return state_.down; }
    static bool CapturedPointerUp() { return state_.up; }
    // Whether the platform holds the pointer down, captured or not (a replay keeps it).
    static bool PlatformPointerHeld() { return state_.held; }
    static Vector2 PointerPosition() { return state_.position; }

    // Platform side: called once at the start of every frame.
    static void BeginFrame();
    static void ReportPointerDown(Vector2 position);
    static void ReportPointerUp(Vector2 position);
    static void ReportPointerMove(Vector2 position);
    // The press in progress ends without a release: no click follows.
    static void ReportPointerCancel();

    // A tap injected by a script (tests): press and release both land in
    // the next frame's poll.
    static void QueueTap();
    static void QueueTap(Vector2 position);
    // A finger's tap (autoplay, --tap-at): down in the next frame, up in the
    // one after, so a button it hits clicks a frame after the press, as on
    // a phone.
    static void QueueFingerTap(Vector2 position);

    // A key or a pad asked for this in this frame, and nothing took it yet.
    // Not while an overlay covers the game (see Swallowed) or the pause
    // screen holds the input (see Captured): they read the raw one.
    static bool Commanded(InputCommand c) { return !state_.swallowed && !state_.captured && RawCommanded(c); }
    static bool RawCommanded(InputCommand c) { return (state_.commands & Bit(c)) != 0; }
    static bool AnyCommand() { return state_.commands != 0; }
    // A menu used it: nothing later in the frame sees it.
    static void Take(InputCommand c) { state_.commands &= uint16_t(~Bit(c)); }
    // Platform side, during the poll.
    static void ReportCommand(InputCommand c) { state_.commands |= Bit(c); }
    // A command injected by a script (tests): it lands in the next frame's poll.
    static void QueueCommand(InputCommand c) { state_.queuedCommands |= Bit(c); }
    // This frame's commands as the poll left them, by bit (InputCommand's
    // order), before a menu took any: what a replay keeps.
    static uint16_t PolledCommands() { return state_.commands; }

    // A replay's frame: what the pointer and the commands did, in place of
    // what the platform reported (after BeginFrame and the poll).
    struct Frame {
        bool down = false, up = false, held = false;
        bool cancelled = false;
        Vector2 position;
        uint16_t commands = 0;
    };
    static void SetFrameState(const Frame& frame);

    // Whether the player has a touch screen: the hints say "tap" on one and
    // "click or press Space" without. The platform tells at start, and again
    // when a finger first touches a screen it did not know of.
    static bool HasTouchScreen() { return touchScreen_; }
    static void SetTouchScreen(bool on);
    // Raised when HasTouchScreen changes.
    static Event<>& TouchScreenChanged() { return touchScreenChanged_; }

    // Pointer, keys and the touch screen as a fresh start has them; the
    // listeners stay.
    static void Reset();

private:
    static constexpr uint16_t Bit(InputCommand c) { return uint16_t(1u << unsigned(c)); }
    static inline InputState state_{};
    static inline bool touchScreen_ = false;
    static inline Event<> touchScreenChanged_;
};

}  // namespace engine
