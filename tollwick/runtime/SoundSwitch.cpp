#include "tollwick/runtime/SoundSwitch.h"

#include "engine/audio/AudioListener.h"
#include "tollwick/extensions/PrefKeys.h"
#include "tollwick/runtime/SoundOnOff.h"

namespace Tollwick {

void SoundSwitch::OnCreated() {
    if (!GetComponent<engine::Toggle>()) Owner().AddComponent<engine::Toggle>();
}

void SoundSwitch::OnStart() {
    toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    // Through the toggle's own event, so a switch dressing it slides too;
    // the listener below is not there yet, so nothing is written.
    toggle->SetIsOn(!SoundOnOff::IsSoundOff());
    engine::AudioListener::SetVolume(SoundOnOff::IsSoundOff() ? 0.0f : 1.0f);
    toggle->onValueChanged.AddListener([](bool on) {
        PrefKeys::SOUND_OFF.Set(!on);
        engine::AudioListener::SetVolume(on ? 1.0f : 0.0f);
        // A sound button elsewhere on screen shows the new choice too.
        for (SoundOnOff* button : engine::Engine::Current().FindAll<SoundOnOff>()) button->Refresh();
    });
}

}  // namespace Tollwick
