/*
 * Shows a toggle's state through the circle's place and the track's colour, and passes its changes
 * on through an event of its own. The state lives in the toggle alone: SetIsOn writes there, and
 * the listener added in OnCreated repaints the switch before it invokes onValueChanged.
 */
#include "tollwick/ui/SwitchToggle.h"

#include "engine/data/TypeRegistry.h"

namespace Tollwick::UI {

bool SwitchToggle::IsOn() const { return toggle && toggle->IsOn(); }

void SwitchToggle::SetIsOn(bool on) {
    if (toggle) toggle->SetIsOn(on);
}

void SwitchToggle::OnCreated() {
    // A toggle that is already assigned wins; the lookup on this object is only a fallback.
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    // The assigned toggle may outlive this component, so the listener holds a Ref and checks it on
    // each call.
    toggle->onValueChanged.AddListener([self = engine::Ref<SwitchToggle>(this)](bool on) {
        if (!self) return;
        self->SetSelected(self->IsOn());
        self->onValueChanged.Invoke(on);
    });
}

void SwitchToggle::SetSelected(bool isSelected) {
    if (circle) {
        // Pivot and anchors change together: when on, the circle's right edge is tied to 95% of
        // the track's width, and when off, its left edge to 5%.
        circle->SetPivot({isSelected ? 1.0f : 0.0f, 0.5f});
        const float x = isSelected ? 0.95f : 0.05f;
        circle->SetAnchorMin({x, 0});
        circle->SetAnchorMax({x, 1});
    }
    if (background) background->SetColor(isSelected ? colorOn : colorOff);
}

void SwitchToggle::Register() {
    engine::TypeRegistry::Register<SwitchToggle>("SwitchToggle")
        .Field("toggle", &SwitchToggle::toggle)
        .Field("circle", &SwitchToggle::circle)
        .Field("background", &SwitchToggle::background)
        .Field("colorOn", &SwitchToggle::colorOn)
        .Field("colorOff", &SwitchToggle::colorOff)
        .Field("onValueChanged", &SwitchToggle::onValueChanged)
        .Method("SetIsOn", &SwitchToggle::SetIsOn);
}

}  // namespace Tollwick::UI
