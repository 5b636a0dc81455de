#include "game/run/PauseScreen.h"

#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "game/run/GameManager.h"

namespace {

// A run between its first tap and its final result.
bool InProgress(RunState state) { return state != RunState::Waiting && state != RunState::Final; }

}  // namespace

bool PauseScreen::Pausable(const GameManager& run) {
    switch (run.Status().state) {
        case RunState::Rolling:
        case RunState::Jumping:
        case RunState::Fallen:
        case RunState::ReviveOffer: return true;
        default: return false;
    }
}

void PauseScreen::OnUpdate() {
    engine::Engine& eng = engine::Engine::Current();
    const GameManager* run = game.Get();
    const bool inRun = run && InProgress(run->Status().state);
    if (inRun != inRun_) {
        inRun_ = inRun;
        engine::Application::KeepScreenOn(inRun);
    }
    eng.SetPausable(run && Pausable(*run));

    if (!eng.Paused()) {
        if (shown_) Show(false);
        return;
    }
    if (!shown_) Show(true);
    // Only a press that began on this screen goes on: the release of a finger
    // that was down when the pause came is not a tap.
    if (engine::Input::PointerCancelled()) pressed_ = false;
    if (engine::Input::CapturedPointerDown()) pressed_ = true;
    // Space, Enter or a pad's A go on as a tap does.
    const bool key = engine::Input::RawCommanded(engine::InputCommand::Press);
    if (key) engine::Input::Take(engine::InputCommand::Press);
    if ((pressed_ && engine::Input::CapturedPointerUp()) || key) {
        eng.Resume();
        Show(false);
    }
}

void PauseScreen::OnDisabled() {
    // A pause never outlives its screen (the scene changed under it).
    engine::Engine* eng = engine::Engine::CurrentOrNull();
    if (eng && shown_) eng->Resume();
    if (eng) eng->SetPausable(false);
    if (inRun_) engine::Application::KeepScreenOn(false);
    inRun_ = false;
    Show(false);
}

void PauseScreen::Show(bool on) {
    shown_ = on;
    pressed_ = false;
    if (engine::SceneObject* p = panel.Get()) p->SetActive(on);
}
