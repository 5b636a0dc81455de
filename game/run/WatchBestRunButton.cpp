#include "game/run/WatchBestRunButton.h"

#include "engine/platform/Prefs.h"

void WatchBestRunButton::OnStart() {
    if (engine::Prefs::GetInt(kKeptKey) == 0) Owner().SetActive(false);
}

void WatchBestRunButton::Watch() {
    requested_ = true;
    engine::Engine::Current().Quit();
}

bool WatchBestRunButton::TakeRequest() {
    const bool asked = requested_;
    requested_ = false;
    return asked;
}
