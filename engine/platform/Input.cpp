/*
 * Turns pointer reports and queued taps into one shared per-frame state: down and up are marks of
 * a single frame, while held carries over between frames. BeginFrame must come before the frame's
 * reports, because it clears those marks and replaces the commands with the queued ones.
 */
#include "engine/platform/Input.h"

namespace engine {

void Input::BeginFrame() {
    state_.down = false;
    state_.up = false;
    state_.cancelled = false;
    state_.commands = state_.queuedCommands;
    state_.queuedCommands = 0;
    // The release goes before any new tap, so two queued finger taps play as down, up, down, up
    // over four frames, and scripted taps wait until those are done.
    if (state_.releasePending) {
        state_.releasePending = false;
        state_.up = true;
        state_.held = false;
        return;
    }
    if (state_.queuedFingerTaps > 0) {
        --state_.queuedFingerTaps;
        state_.position = state_.queuedPosition;
        state_.down = true;
        state_.held = true;
        state_.releasePending = true;
        return;
    }
    if (state_.queuedTaps > 0) {
        --state_.queuedTaps;
        if (state_.queuedHasPosition) state_.position = state_.queuedPosition;
        state_.down = true;
        state_.up = true;  // a scripted tap is a press and release in one frame
    }
}

void Input::ReportPointerDown(Vector2 position) {
    state_.position = position;
    state_.down = true;
    state_.held = true;
}

void Input::ReportPointerUp(Vector2 position) {
    state_.position = position;
    state_.up = true;
    state_.held = false;
}

void Input::ReportPointerMove(Vector2 position) { state_.position = position; }

void Input::ReportPointerCancel() {
    // A press and its cancel in one frame leave nothing to act on.
    state_.down = false;
    state_.held = false;
    state_.releasePending = false;
    state_.cancelled = true;
}

void Input::QueueTap() {
    ++state_.queuedTaps;
    state_.queuedHasPosition = false;
}

void Input::QueueTap(Vector2 position) {
    ++state_.queuedTaps;
    state_.queuedHasPosition = true;
    state_.queuedPosition = position;
}

void Input::QueueFingerTap(Vector2 position) {
    ++state_.queuedFingerTaps;
    state_.queuedPosition = position;
}

// The swallowed and captured flags and the queues keep their values, so an overlay still hides a
// replayed pointer from the game.
void Input::SetFrameState(const Frame& frame) {
    state_.down = frame.down;
    state_.up = frame.up;
    state_.held = frame.held;
    state_.cancelled = frame.cancelled;
    state_.position = frame.position;
    state_.commands = frame.commands;
}

void Input::SetTouchScreen(bool on) {
    if (on == touchScreen_) return;
    // Set before the event, so a listener asking HasTouchScreen gets the new value.
    touchScreen_ = on;
    touchScreenChanged_.Invoke();
}

void Input::Reset() {
    state_ = InputState{};
    // Written directly, so no listener is told.
    touchScreen_ = false;
}

}  // namespace engine
