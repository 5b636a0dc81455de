#include "tollwick/runtime/SoundOnOff.h"

#include "engine/audio/AudioListener.h"
#include "tollwick/extensions/PrefKeys.h"

namespace Tollwick {

bool SoundOnOff::IsSoundOff() { return PrefKeys::SOUND_OFF.Get(); }

void SoundOnOff::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void SoundOnOff::OnStart() {
    button = GetComponent<engine::Button>();
    // The stored choice holds from the first frame, before any press.
    SetSoundOff(IsSoundOff());
    if (button) {
        button->onClick.AddListener([self = engine::Ref<SoundOnOff>(this)] {
            if (self) self->SetSoundOff(!IsSoundOff());
        });
    }
}

void SoundOnOff::SetSoundOff(bool isOff) {
    PrefKeys::SOUND_OFF.Set(isOff);
    engine::AudioListener::SetVolume(isOff ? 0.0f : 1.0f);
    if (image) image->SetSprite(isOff ? soundOffSprite.Get() : soundOnSprite.Get());
}

}  // namespace Tollwick
