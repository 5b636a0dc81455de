#include "tollwick/runtime/VibrationSwitch.h"

#include "engine/platform/Application.h"
#include "tollwick/extensions/PrefKeys.h"

namespace Tollwick {

bool VibrationSwitch::IsVibrationOff() { return PrefKeys::VIBRATION_OFF.Get(); }

void VibrationSwitch::Buzz(int milliseconds) {
    if (!IsVibrationOff()) engine::Application::Vibrate(milliseconds);
}

void VibrationSwitch::OnCreated() {
    if (!GetComponent<engine::Toggle>()) Owner().AddComponent<engine::Toggle>();
}

void VibrationSwitch::OnStart() {
    toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    // Through the toggle's own event, so a switch dressing it slides too;
    // the listener below is not there yet, so nothing is written.
    toggle->SetIsOn(!IsVibrationOff());
    toggle->onValueChanged.AddListener([](bool on) {
        PrefKeys::VIBRATION_OFF.Set(!on);
        // The new choice, felt at once.
        if (on) engine::Application::Vibrate(MISS_MS);
    });
}

}  // namespace Tollwick
