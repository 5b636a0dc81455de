#pragma once
// The run's pause. While a run is in progress it tells the platform to keep
// the screen on and lets the engine take pause requests (the window lost
// focus, the page was hidden, Esc, Back, a pad's Start). Once the engine is
// paused the panel ("PAUSED", tap to go on) covers the screen; a press and
// its release anywhere go on with the run, and that tap never jumps: the
// engine gives the pointer to this screen alone until it resumes.
//
// The waiting prompt, a revived ball's prompt and the end panel wait for a
// tap anyway, and a rewarded advertisement is the SDK's own screen: none of
// them pauses (their clocks still stand still while the game is out of sight).

#include "engine/scene/Engine.h"

class GameManager;

class PauseScreen : public engine::Component {
public:
    engine::Ref<GameManager> game;
    engine::Ref<engine::SceneObject> panel;  // authored hidden

    void OnUpdate() override;
    void OnDisabled() override;

    // Whether the run stands where a pause makes sense.
    static bool Pausable(const GameManager& run);

private:
    void Show(bool on);

    bool inRun_ = false;
    bool shown_ = false;
    bool pressed_ = false;  // a press began on this screen
};
