#include "game/run/WatchBestRunButton.h"

#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"

void WatchBestRunButton::OnStart() {
    // On a screen held sideways the banner covers the room under SHOP.
    const bool sideways = engine::Screen::Width() > engine::Screen::Height();
    if (engine::Prefs::GetInt(kKeptKey) == 0 || sideways) Owner().SetActive(false);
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
