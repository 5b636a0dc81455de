#include "game/run/UIClick.h"

#include "game/run/AudioManager.h"

void UIClick::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void UIClick::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) button->onClick.AddListener(&UIClick::PlayClick);
}

// One listener shared by every button; silent when no cue player exists.
void UIClick::PlayClick() {
    if (AudioManager* audio = AudioManager::Current()) audio->UIClick();
}
